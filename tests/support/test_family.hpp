#pragma once

#include <cstdint>
#include <string_view>

#include "bridge/callbacks/channel_payload_queue.hpp"
#include "bridge/routing/command_family.hpp"
#include "bridge/routing/task_pool.hpp"
#include "bridge/routing/webview_host.hpp"
#include "bridge/transport/reply_body.hpp"

namespace talvenor::testing {

inline constexpr std::string_view test_family_name = "test";

// A family that only test and benchmark builds contain, so that granted
// paths can be driven end to end:
// - "echo" answers with its body: raw bytes as raw bytes, JSON as JSON text,
//   at once where the call is dispatched; "echo_task" does the same as a task
//   on the spawner;
// - "stream" sends "count" messages of exactly "size" bytes over "channel"
//   (raw bytes when "raw" is true, else a JSON string), each after
//   "pauseMs" milliseconds when given, and then answers null;
// - "headers" answers the names of the headers the call came with;
// - "unreadable" succeeds with a body that is not the JSON it claims to be.
// The other commands run as tasks on the spawner.
class TestFamily final : public bridge::CommandFamily {
 public:
  TestFamily(bridge::TaskSpawner& spawner, bridge::WebViewHost& webviews,
             bridge::ChannelPayloadQueue& payloads)
      : spawner_(&spawner), webviews_(&webviews), payloads_(&payloads) {}

  std::string_view name() const override { return test_family_name; }
  bool handle(std::string_view command, bridge::Invocation& invocation) override;

 private:
  bridge::TaskSpawner* spawner_;
  bridge::WebViewHost* webviews_;
  bridge::ChannelPayloadQueue* payloads_;
};

// A message of the "stream" command: raw bytes counting up from the message's
// index, or a JSON string of "a"s, exactly `size` bytes either way.
bridge::ReplyBody message_of_size(std::uint32_t size, bool raw, std::uint32_t index);

// Runs each task at once, on the caller's thread.
class InlineSpawner final : public bridge::TaskSpawner {
 public:
  void spawn(bridge::Task task) override { task(); }
};

}  // namespace talvenor::testing
