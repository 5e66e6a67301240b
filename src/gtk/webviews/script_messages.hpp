#pragma once

#include <webkit2/webkit2.h>

#include "gtk/glib/signal_connection.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// The page's message channel (the bridge's window.ipc.postMessage): registers
// the bridge's message handler on the web view's content manager and hands
// each text message to the shell's handler with the URL of the page that sent
// it. Lives as long as its owner keeps it.
class ScriptMessageChannel {
 public:
  ScriptMessageChannel(WebKitUserContentManager* manager, WebKitWebView* view,
                       platform::MessageHandler handler);
  ScriptMessageChannel(const ScriptMessageChannel&) = delete;
  ScriptMessageChannel& operator=(const ScriptMessageChannel&) = delete;

 private:
  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data);

  WebKitWebView* view_;
  platform::MessageHandler handler_;
  SignalConnections signals_;
};

}  // namespace talvenor::gtk
