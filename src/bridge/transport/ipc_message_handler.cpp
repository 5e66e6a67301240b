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

ReplySink IpcMessageHandler::reply_sink(platform::WebViewId webview, platform::DocumentGeneration document,
                                        CallbackId callback, CallbackId error) const {
  return ReplySink([webviews = webviews_, webview, document, callback, error](InvokeReply reply) {
    (void)webviews->deliver_to_document(webview, document, reply_script(std::move(reply), callback, error));
  });
}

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

  const auto report = [&](const std::string& problem) {
    (void)webviews_->deliver_to_document(*webview, document,
                                         "window." + std::string(protocol::bridge_world_global) +
                                             ".consoleError(" + to_json_text(problem) + ")");
  };

  // The key and the gate first, from the record's head: the rest of a
  // record that gets no further is never read into a value.
  const auto head = read_fallback_head(text);
  std::optional<CommandRouter::Admission> admission;
  if (head) {
    InvokeMessage screened{.command = head->cmd,
                           .callback = head->callback,
                           .error = head->error,
                           .origin = *origin,
                           .body = {},
                           .headers = {},
                           .invoke_key = head->invoke_key,
                           .document = document};
    ReplySink refusal = reply_sink(*webview, document, head->callback, head->error);
    admission = router_->admit(webview_label_, screened, refusal);
    if (!admission) return;
  } else if (text.size() > headless_record_limit) {
    // With no head it cannot pass the key check; what else is wrong with it
    // is not worth reading a large text for.
    report("the IPC message is not read: it has no call in it and is larger than " +
           std::to_string(headless_record_limit) + " bytes");
    return;
  }

  auto record = parse_fallback_record(text);
  if (!record) {
    report(record.error());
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
  ReplySink sink = reply_sink(*webview, document, message.callback, message.error);
  // A record read whole names each member once, so its head is the one
  // admitted; anything else is checked afresh.
  if (admission && message.command == head->cmd && message.invoke_key == head->invoke_key) {
    router_->dispatch(webview_label_, std::move(message), std::move(*admission), std::move(sink));
    return;
  }
  router_->dispatch(webview_label_, std::move(message), std::move(sink));
}

}  // namespace talvenor::bridge
