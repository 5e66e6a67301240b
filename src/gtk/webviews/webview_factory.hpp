#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "gtk/webviews/gtk_native_webview.hpp"
#include "gtk/webviews/ipc/script_messages.hpp"
#include "gtk/webviews/web_contexts/web_contexts.hpp"
#include "gtk/webviews/webview_automation.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

class WebViewFactory;

// One web view the factory made, until GTK destroys it.
struct NativeWebViewEntry {
  platform::WebViewId id = 0;
  platform::WindowId window = 0;
  std::string label;
  WebKitWebView* view = nullptr;  // owned by its window's widget tree
  std::optional<GtkNativeWebView> handle;
  GObjectPtr<WebKitUserContentManager> content_manager;
  std::optional<ScriptMessageChannel> messages;
  platform::DataStoreChoice data_store;
  bool tracks_data_store = true;
  bool controlled_by_automation = false;
  WebViewFactory* factory = nullptr;
  SignalConnections signals;
};

// Makes web views in the windows' content boxes, each on the web context of
// its data store, and keeps them by id until they are destroyed. Each engine
// concern attaches itself to a new view (see create_webview).
class WebViewFactory {
 public:
  // `close_window` closes a window of the runtime's; `runtime` answers the
  // views' scheme requests through its queue.
  WebViewFactory(WebContexts& contexts, WebViewAutomation& automation, platform::ShellRuntime& runtime,
                 std::function<void(platform::WindowId)> close_window);
  WebViewFactory(const WebViewFactory&) = delete;
  WebViewFactory& operator=(const WebViewFactory&) = delete;

  // `content` is the content box of the web view's window; null when that
  // window is gone.
  std::expected<platform::WebViewId, std::string> create_webview(platform::WebViewSpec wanted,
                                                                 GtkBox* content);
  NativeWebViewEntry* find(platform::WebViewId id);
  // The web view a WebDriver session drives: the oldest one made for it.
  WebKitWebView* automation_view() const;

 private:
  static void on_automation_close(WebKitWebView*, gpointer data);
  static void on_webview_destroy(GtkWidget*, gpointer data);

  WebContexts& contexts_;
  WebViewAutomation& automation_;
  platform::ShellRuntime& runtime_;
  std::function<void(platform::WindowId)> close_window_;
  platform::WebViewId next_webview_ = 1;
  std::map<platform::WebViewId, std::unique_ptr<NativeWebViewEntry>> webviews_;
};

}  // namespace talvenor::gtk
