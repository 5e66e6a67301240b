/*
 * Answers WebDriver sessions on a web context with the program's own identity and web view.
 * Allowing automation connects the session signal; a session that starts is told the program's
 * name and version, and its later request for a web view is met through the callback.
 */
#include "gtk/webviews/webview_automation.hpp"

#include "gtk/glib/toolkit_ptrs.hpp"

namespace talvenor::gtk {

void WebViewAutomation::allow_on(WebKitWebContext* context) {
  // A second call must not connect the signal again, or each session would be set up twice.
  if (webkit_web_context_is_automation_allowed(context)) return;
  webkit_web_context_set_automation_allowed(context, TRUE);
  context_signals_.connect(context, "automation-started", on_automation_started, this);
}

void WebViewAutomation::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                              gpointer self) {
  auto* automation = static_cast<WebViewAutomation*>(self);
  const WebKitApplicationInfoPtr info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), automation->identity_.name.c_str());
  webkit_application_info_set_version(info.get(), automation->identity_.major, automation->identity_.minor,
                                      automation->identity_.patch);
  webkit_automation_session_set_application_info(session, info.get());
  automation->session_signals_.disconnect_all();
  automation->session_signals_.connect(session, "create-web-view", on_create_web_view, self);
}

// The callback is asked at each request, so the session gets the view that is current then, not
// the one at its start.
WebKitWebView* WebViewAutomation::on_create_web_view(WebKitAutomationSession*, gpointer self) {
  // The engine takes no reference: the window keeps the view.
  return static_cast<WebViewAutomation*>(self)->controlled_view_();
}

}  // namespace talvenor::gtk
