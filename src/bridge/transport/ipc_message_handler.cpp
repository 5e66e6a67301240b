#include "bridge/transport/ipc_message_handler.hpp"

#include <utility>

#include "bridge/callbacks/callback_script.hpp"
#include "bridge/json/json_text.hpp"
#include "bridge/text/utf8.hpp"
#include "bridge/transport/fallback_record.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {
namespace {

// The one script that hands a reply to the page's callbacks.
std::string reply_script(InvokeReply reply, CallbackId callback, CallbackId error) {
  if (!reply.ok()) {
    const std::string failure = to_json_text(reply.failure_value());
    return callback_script(error, json_to_script_expression(failure).value_or(failure));
  }
  const ReplyBody& body = reply.body();
  auto expression = body.is_json() ? json_to_script_expression(body.json_text())
                                   : json_to_script_expression(bytes_to_json_array(body.bytes()));
  if (!expression) return callback_script(error, to_json_text(expression.error()));
  return callback_script(callback, *expression);
}

}  // namespace

IpcMessageHandler::IpcMessageHandler(std::string webview_label, WebViewHost& webviews,
                                     const CommandRouter& router)
    : webview_label_(std::move(webview_label)), webviews_(&webviews), router_(&router) {}

void IpcMessageHandler::operator()(std::string frame_url, platform::DocumentGeneration document,
                                   std::string text) const {
  if (!is_valid_utf8(text) || !is_valid_utf8(frame_url)) return;
  auto origin = url::Url::parse(frame_url);
  if (!origin) return;
  const auto webview = webviews_->find_webview(webview_label_);
  if (!webview) return;

  auto record = parse_fallback_record(text);
  if (!record) {
    (void)webviews_->deliver_to_document(*webview, document,
                                         "window." + std::string(protocol::bridge_world_global) +
                                             ".consoleError(" + to_json_text(record.error()) + ")");
    return;
  }

  InvokeMessage message{
      .command = std::move(record->cmd),
      .callback = record->callback,
      .error = record->error,
      .origin = std::move(*origin),
      .body = std::move(record->payload),
      .headers = std::move(record->headers),
      .invoke_key = std::move(record->invoke_key),
      .document = document,
  };
  ReplySink sink([webviews = webviews_, id = *webview, document, callback = message.callback,
                  error = message.error](InvokeReply reply) {
    (void)webviews->deliver_to_document(id, document, reply_script(std::move(reply), callback, error));
  });
  router_->dispatch(webview_label_, std::move(message), std::move(sink));
}

}  // namespace talvenor::bridge
