#include "bridge/callbacks/channel.hpp"

#include <utility>

#include "bridge/callbacks/callback_script.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {

// JSON shorter than this, and raw bytes shorter than the next, go straight
// into the script; larger messages are fetched by the page over the scheme,
// which carries bytes without conversion.
inline constexpr std::size_t inline_json_limit = 8192;
inline constexpr std::size_t inline_raw_limit = 1024;

struct Channel::State {
  ChannelId id;
  std::string webview_label;
  platform::WebViewId webview;
  DocumentGeneration document;
  WebViewHost* webviews;
  ChannelPayloadQueue* payloads;
  std::atomic<std::uint64_t> sent{0};

  ~State() {
    const std::string end = "{ end: true, index: " + std::to_string(sent.load()) + " }";
    (void)webviews->deliver_to_document(webview, document, callback_script(id.callback, end));
  }
};

Channel::Channel(ChannelId id, std::string webview_label, platform::WebViewId webview,
                 DocumentGeneration document, WebViewHost& webviews, ChannelPayloadQueue& payloads)
    : state_(std::make_shared<State>(id, std::move(webview_label), webview, document, &webviews, &payloads)) {
}

ChannelId Channel::id() const { return state_->id; }

std::expected<void, std::string> Channel::send(ReplyBody body) const {
  const std::uint64_t number = state_->sent.fetch_add(1);
  const std::string index = std::to_string(number);
  const CallbackId callback = state_->id.callback;

  if (body.is_json() && body.size() < inline_json_limit) {
    return state_->webviews->deliver_to_document(
        state_->webview, state_->document,
        callback_script(callback, "{ message: " + body.json_text() + ", index: " + index + " }"));
  }
  if (body.is_raw() && body.size() < inline_raw_limit) {
    return state_->webviews->deliver_to_document(
        state_->webview, state_->document,
        callback_script(callback, "{ message: new Uint8Array(" + bytes_to_json_array(body.bytes()) +
                                      ").buffer, index: " + index + " }"));
  }

  // A label that is gone, or now names another web view, has no page waiting.
  const auto live = [&] { return state_->webviews->find_webview(state_->webview_label) == state_->webview; };
  const auto stored = state_->payloads->store(state_->webview_label, state_->document, std::move(body), live);
  if (!stored) return {};
  return state_->webviews->deliver_to_document(state_->webview, state_->document,
                                               channel_fetch_script(*stored, callback, number));
}

std::string channel_fetch_script(std::uint32_t payload, CallbackId callback, std::uint64_t index) {
  const std::string internals = "window." + std::string(protocol::internals_global);
  // One expression: appending a view to the string built above made g++ 12's
  // inlined copy misjudge the buffer at -O3 and warn (-Wstringop-overflow).
  return internals + ".invoke('" + std::string(protocol::channel_fetch_command) + "', null, { headers: { '" +
         std::string(protocol::channel_id_header) + "': '" + std::to_string(payload) +
         "' } }).then((response) => " + internals + ".runCallback(" + std::to_string(callback) +
         ", { message: response, index: " + std::to_string(index) + " })).catch(console.error)";
}

}  // namespace talvenor::bridge
