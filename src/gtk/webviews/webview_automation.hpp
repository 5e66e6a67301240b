#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <utility>

#include "gtk/glib/signal_connection.hpp"
#include "platform/program_identity.hpp"

namespace talvenor::gtk {

// Lets WebDriver sessions drive the program's own web view. The program
// opens its window by itself, so a new session is handed that web view
// rather than a new one: the driver then sees exactly what a user would.
class WebViewAutomation {
 public:
  // `controlled_view` names the web view a session gets; null when none is open.
  WebViewAutomation(platform::ProgramIdentity identity, std::function<WebKitWebView*()> controlled_view)
      : identity_(std::move(identity)), controlled_view_(std::move(controlled_view)) {}

  // Allows automation on the context and answers its sessions; a context
  // allowed once stays allowed. WebKit lets one context at a time allow it.
  void allow_on(WebKitWebContext* context);

 private:
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self);

  platform::ProgramIdentity identity_;
  std::function<WebKitWebView*()> controlled_view_;
  SignalConnections context_signals_;
  // Only the newest session is answered; an ended one is let go of then.
  SignalConnections session_signals_;
};

}  // namespace talvenor::gtk
