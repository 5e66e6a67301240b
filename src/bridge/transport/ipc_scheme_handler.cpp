#include "bridge/transport/ipc_scheme_handler.hpp"

#include <memory>
#include <string_view>
#include <utility>

#include "bridge/json/json_text.hpp"
#include "bridge/transport/ipc_request.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view text) { return {text.begin(), text.end()}; }

// Every answer carries these, so that the page may read it and its "Varlo-Response".
platform::SchemeResponse response(int status, platform::Headers headers, std::vector<std::uint8_t> body) {
  headers.emplace_back("Access-Control-Allow-Origin", "*");
  headers.emplace_back("Access-Control-Expose-Headers", protocol::response_header);
  return platform::SchemeResponse{.status = status, .headers = std::move(headers), .body = std::move(body)};
}

platform::SchemeResponse text_response(int status, std::string_view text) {
  return response(status, {{"Content-Type", "text/plain"}}, bytes_of(text));
}

platform::SchemeResponse reply_response(InvokeReply reply) {
  if (!reply.ok()) {
    return response(200,
                    {{std::string(protocol::response_header), std::string(protocol::response_error)},
                     {"Content-Type", "application/json"}},
                    bytes_of(to_json_text(reply.failure_value())));
  }
  ReplyBody body = std::move(reply).take_body();
  if (body.is_raw()) {
    return response(200,
                    {{std::string(protocol::response_header), std::string(protocol::response_ok)},
                     {"Content-Type", "application/octet-stream"}},
                    std::move(body).take_bytes());
  }
  return response(200,
                  {{std::string(protocol::response_header), std::string(protocol::response_ok)},
                   {"Content-Type", "application/json"}},
                  bytes_of(body.json_text()));
}

}  // namespace

IpcSchemeHandler::IpcSchemeHandler(std::string webview_label, const WebViewHost& webviews,
                                   const CommandRouter& router)
    : webview_label_(std::move(webview_label)), webviews_(&webviews), router_(&router) {}

void IpcSchemeHandler::operator()(platform::SchemeRequest request, platform::SchemeResponder respond) const {
  if (request.method == "OPTIONS") {
    respond(response(200, {{"Access-Control-Allow-Headers", "*"}}, {}));
    return;
  }
  if (request.method != "POST") {
    respond(text_response(405, "only POST and OPTIONS are allowed"));
    return;
  }
  if (!webviews_->find_webview(webview_label_)) {
    respond(text_response(500, "failed to acquire webview reference"));
    return;
  }
  const platform::DocumentGeneration document = request.document;
  auto head = parse_ipc_request_head(std::move(request));
  if (!head) {
    respond(text_response(500, head.error()));
    return;
  }
  head->message.document = document;
  // The responder is one-shot: the sink's copy and this one answer once
  // between them.
  ReplySink sink([respond](InvokeReply reply) { respond(reply_response(std::move(reply))); });
  // The key and the gate first: the body of a call that gets no further is
  // never read into a value, however large a page made it.
  auto admission = router_->admit(webview_label_, head->message, sink);
  if (!admission) return;
  auto message = with_ipc_request_body(std::move(*head));
  if (!message) {
    respond(text_response(500, message.error()));
    return;
  }
  router_->dispatch(webview_label_, std::move(*message), std::move(*admission), std::move(sink));
}

}  // namespace talvenor::bridge
