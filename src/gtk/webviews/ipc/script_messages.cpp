#include "gtk/webviews/ipc/script_messages.hpp"

#include <string>
#include <utility>

#include "bridge/transport/page_protocol.hpp"
#include "gtk/webviews/ipc/document_commits.hpp"
#include "gtk/webviews/ipc/script_message_origin.hpp"

namespace talvenor::gtk {

ScriptMessageChannel::ScriptMessageChannel(WebKitUserContentManager* manager, WebKitWebView* view,
                                           platform::MessageHandler handler)
    : view_(view), handler_(std::move(handler)) {
  // In the bridge's world only: no frame's page code has it (see credit_script_message).
  webkit_user_content_manager_register_script_message_handler_in_world(
      manager, std::string(bridge::protocol::ipc_message_handler).c_str(),
      std::string(bridge::protocol::script_world).c_str());
  const std::string message_signal =
      "script-message-received::" + std::string(bridge::protocol::ipc_message_handler);
  signals_.connect(manager, message_signal.c_str(), on_script_message, this);
}

void ScriptMessageChannel::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                             gpointer data) {
  auto* self = static_cast<ScriptMessageChannel*>(data);
  if (!self->handler_) return;
  const CommittedDocuments* documents = committed_documents(self->view_);
  if (!documents) return;
  auto credited = credit_script_message(*documents, webkit_javascript_result_get_js_value(result));
  if (!credited) return;
  self->handler_(std::move(credited->frame_url), credited->document, std::move(credited->text));
}

}  // namespace talvenor::gtk
