#pragma once

#include <webkit2/webkit2.h>

#include "gtk/glib/signal_connection.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// The bridge's message channel: registers the "ipc" message handler in the
// bridge's script world of the web view's content manager and hands each
// message to the shell's handler, credited to the document that posted it by
// the commits the engine reported (see attach_document_commits, which must be
// attached to the view first). Lives as long as its owner keeps it.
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
