#include "support/test_family.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/callbacks/channel.hpp"
#include "bridge/json/json_text.hpp"
#include "bridge/routing/argument_decoder.hpp"

namespace talvenor::testing {
namespace {

void echo(bridge::Invocation invocation) {
  if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&invocation.body)) {
    invocation.sink.succeed(bridge::ReplyBody::raw(std::move(*bytes)));
    return;
  }
  invocation.sink.succeed_json(std::get<nlohmann::json>(invocation.body));
}

// The names of the headers the call came with, lower case and sorted: a call
// over the scheme brings the request's, one over the message channel only
// those of its options.
void header_names(bridge::Invocation invocation) {
  std::vector<std::string> names;
  for (const auto& [name, value] : invocation.headers) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(std::move(lower));
  }
  std::ranges::sort(names);
  invocation.sink.succeed_json(names);
}

}  // namespace

bridge::ReplyBody message_of_size(std::uint32_t size, bool raw, std::uint32_t index) {
  if (raw) {
    std::vector<std::uint8_t> bytes(size);
    // The index shifts the pattern so that neighbouring messages differ: size 3 at index 255 gives
    // 255, 0, 1.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i + index) % 256);
    return bridge::ReplyBody::raw(std::move(bytes));
  }
  // The two quotes alone take two bytes, so sizes 0 and 1 both yield the one-byte document 0.
  if (size < 2) return bridge::ReplyBody::json("0");
  // A JSON string whose text, quotes included, is exactly size bytes long.
  std::string text(size, 'a');
  text.front() = '"';
  text.back() = '"';
  return bridge::ReplyBody::json(std::move(text));
}

namespace {

struct StreamArgs {
  bridge::ChannelId channel;
  std::uint32_t count = 0;
  std::uint32_t size = 0;
  bool raw = false;
  // A pause before each message, for a stream still going when its page leaves.
  std::uint32_t pause_ms = 0;
  static constexpr auto fields = std::tuple{
      bridge::required("channel", &StreamArgs::channel),  bridge::required("count", &StreamArgs::count),
      bridge::required("size", &StreamArgs::size),        bridge::optional("raw", &StreamArgs::raw),
      bridge::optional("pauseMs", &StreamArgs::pause_ms),
  };
};

}  // namespace

bool TestFamily::handle(std::string_view command, bridge::Invocation& invocation) {
  // Brief, as the window, web view and event commands are: answered where
  // the call is dispatched.
  if (command == "echo") {
    echo(std::move(invocation));
    return true;
  }
  // The same as a task on the command threads, the road of the commands that
  // may wait.
  if (command == "echo_task") {
    spawner_->spawn([invocation = std::move(invocation)]() mutable { echo(std::move(invocation)); });
    return true;
  }
  if (command == "headers") {
    spawner_->spawn([invocation = std::move(invocation)]() mutable { header_names(std::move(invocation)); });
    return true;
  }
  // Succeeds with a body the page cannot read as the JSON it claims to be:
  // over the scheme that is a failed request, after which the page's calls
  // go over the message channel.
  if (command == "unreadable") {
    invocation.sink.succeed(bridge::ReplyBody::json("{"));
    return true;
  }
  if (command != "stream") return false;
  spawner_->spawn([this, invocation = std::move(invocation)]() mutable {
    auto args = bridge::ArgumentDecoder("stream", invocation.body).read<StreamArgs>();
    if (!args) {
      invocation.sink.fail(args.error());
      return;
    }
    {
      const bridge::Channel channel(args->channel, invocation.webview_label, invocation.webview,
                                    invocation.document, *webviews_, *payloads_);
      for (std::uint32_t i = 0; i < args->count; ++i) {
        if (args->pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(args->pause_ms));
        if (auto sent = channel.send(message_of_size(args->size, args->raw, i)); !sent) {
          invocation.sink.fail(sent.error());
          return;
        }
      }
    }  // the end marker goes before the reply
    invocation.sink.succeed_json(nullptr);
  });
  return true;
}

}  // namespace talvenor::testing
