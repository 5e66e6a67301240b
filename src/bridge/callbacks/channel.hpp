#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "bridge/callbacks/callback_id.hpp"
#include "bridge/callbacks/channel_payload_queue.hpp"
#include "bridge/routing/webview_host.hpp"
#include "bridge/transport/reply_body.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// A stream of messages from a command to one page callback, in the document
// that made the call (a document that takes its place gets none of them).
// Copies share the message counter; when the last copy goes, the page gets
// the end marker with the number of messages sent. Sends may come from any
// thread. The host and the queue must outlive every copy.
class Channel {
 public:
  Channel(ChannelId id, std::string webview_label, platform::WebViewId webview, DocumentGeneration document,
          WebViewHost& webviews, ChannelPayloadQueue& payloads);

  ChannelId id() const;
  // Fails only when a script cannot be handed to the web view.
  std::expected<void, std::string> send(ReplyBody body) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The script by which the page fetches a stored message and hands it to the
// channel's callback with its index.
std::string channel_fetch_script(std::uint32_t payload, CallbackId callback, std::uint64_t index);

}  // namespace talvenor::bridge
