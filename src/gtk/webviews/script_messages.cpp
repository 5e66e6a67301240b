/*
 * Passes text messages posted by the page's scripts on to the shell's handler. The constructor
 * registers the message name on the content manager and connects the signal for it; each message
 * then arrives in on_script_message, which drops what it cannot deliver.
 */
#include "gtk/webviews/script_messages.hpp"

#include <string>
#include <utility>

#include "bridge/transport/page_protocol.hpp"
#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {

ScriptMessageChannel::ScriptMessageChannel(WebKitUserContentManager* manager, WebKitWebView* view,
                                           platform::MessageHandler handler)
    : view_(view), handler_(std::move(handler)) {
  webkit_user_content_manager_register_script_message_handler(
      manager, std::string(bridge::protocol::ipc_message_handler).c_str());
  // The part after the colons is the signal's detail: only messages posted under this name arrive
  // here.
  const std::string message_signal =
      "script-message-received::" + std::string(bridge::protocol::ipc_message_handler);
  signals_.connect(manager, message_signal.c_str(), on_script_message, this);
}

void ScriptMessageChannel::on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                             gpointer data) {
  auto* self = static_cast<ScriptMessageChannel*>(data);
  if (!self->handler_) return;
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_string(value)) return;
  const GCharPtr text(jsc_value_to_string(value));
  // WebKitGTK names no sending frame; the bridge scripts run in the main
  // frame only, so the main frame's document URL stands for it.
  const char* uri = webkit_web_view_get_uri(self->view_);
  // Without a page URL there is no sender to name, so the message is dropped.
  if (!text || !uri) return;
  self->handler_(uri, text.get());
}

}  // namespace talvenor::gtk
