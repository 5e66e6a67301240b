#pragma once

#include <string_view>

#include "bridge/callbacks/channel_payload_queue.hpp"
#include "bridge/routing/command_family.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {

// "__VARLO_CHANNEL__": hands the page the large channel messages stored for it.
class ChannelFamily final : public CommandFamily {
 public:
  explicit ChannelFamily(ChannelPayloadQueue& payloads) : payloads_(&payloads) {}

  std::string_view name() const override { return protocol::channel_family_name; }
  bool handle(std::string_view command, Invocation& invocation) override;

 private:
  ChannelPayloadQueue* payloads_;
};

}  // namespace talvenor::bridge
