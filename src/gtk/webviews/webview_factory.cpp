#include "gtk/webviews/webview_factory.hpp"

#include <utility>

#include "bridge/transport/page_protocol.hpp"
#include "gtk/glib/main_loop_tasks.hpp"
#include "gtk/glib/toolkit_ptrs.hpp"
#include "gtk/webviews/engine_settings.hpp"
#include "gtk/webviews/file_drops.hpp"
#include "gtk/webviews/ipc/document_commits.hpp"
#include "gtk/webviews/ipc/scheme_registration.hpp"
#include "gtk/webviews/mouse_buttons.hpp"
#include "gtk/webviews/navigation_policy.hpp"
#include "gtk/webviews/page_recovery.hpp"
#include "gtk/webviews/permission_answers.hpp"
#include "gtk/webviews/script_dialogs.hpp"
#include "gtk/webviews/title_reports.hpp"

namespace talvenor::gtk {
namespace {

// The page scripts, injected at the start of each document, each in its world.
GObjectPtr<WebKitUserContentManager> new_content_manager(const std::vector<platform::BridgeScript>& scripts) {
  auto manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  const std::string bridge_world(bridge::protocol::script_world);
  for (const auto& script : scripts) {
    const auto frames =
        script.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
    const std::string strict = std::string(bridge::protocol::script_world_prologue) + script.source;
    const WebKitUserScriptPtr user_script(
        script.world == platform::ScriptWorld::bridge
            ? webkit_user_script_new_for_world(strict.c_str(), frames,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               bridge_world.c_str(), nullptr, nullptr)
            : webkit_user_script_new(script.source.c_str(), frames,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager.get(), user_script.get());
  }
  return manager;
}

}  // namespace

WebViewFactory::WebViewFactory(WebContexts& contexts, WebViewAutomation& automation,
                               platform::ShellRuntime& runtime,
                               std::function<void(platform::WindowId)> close_window)
    : contexts_(contexts),
      automation_(automation),
      runtime_(runtime),
      close_window_(std::move(close_window)) {}

std::expected<platform::WebViewId, std::string> WebViewFactory::create_webview(platform::WebViewSpec wanted,
                                                                               GtkBox* content) {
  if (!content) return std::unexpected("its window " + std::to_string(wanted.window) + " is gone");

  auto entry = std::make_unique<NativeWebViewEntry>();
  entry->id = next_webview_++;
  entry->window = wanted.window;
  entry->label = wanted.label;
  entry->factory = this;
  entry->data_store = wanted.data_store;
  entry->tracks_data_store = wanted.flags.track_data_store;
  entry->controlled_by_automation = wanted.flags.controlled_by_automation;

  auto& context = contexts_.acquire(wanted.data_store, wanted.flags.track_data_store);
  if (wanted.flags.controlled_by_automation) automation_.allow_on(context.context.get());
  register_schemes(context, wanted.schemes, runtime_);

  entry->content_manager = new_content_manager(wanted.scripts);
  auto settings = new_engine_settings(wanted.user_agent);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.context.get(),
                                            "user-content-manager", entry->content_manager.get(), "settings",
                                            settings.get(), "is-controlled-by-automation",
                                            wanted.flags.controlled_by_automation ? TRUE : FALSE, nullptr));
  if (!view) {
    if (entry->tracks_data_store) contexts_.release(entry->data_store);
    return std::unexpected("WebKitGTK made no web view");
  }
  entry->view = view;
  entry->handle.emplace(view, GTK_WIDGET(content));

  // Each concern before anything is loaded; each keeps what it needs until
  // the view is destroyed.
  apply_engine_settings(view, wanted.flags);
  attach_navigation_policy(view, std::move(wanted.navigation_handler));
  attach_permission_answers(view);
  attach_script_dialogs(view);
  attach_mouse_buttons(view);
  if (wanted.flags.drag_drop) attach_file_drops(view, std::move(wanted.drag_handler));
  if (wanted.title_handler) attach_title_reports(view, std::move(wanted.title_handler));
  attach_scheme_handlers(view, std::move(wanted.schemes));
  attach_page_recovery(view, entry->label);
  // Before the messages, which are credited by the commits it numbers.
  attach_document_commits(view, std::move(wanted.document_script));
  entry->messages.emplace(entry->content_manager.get(), view, std::move(wanted.message_handler));

  entry->signals.connect(view, "destroy", on_webview_destroy, entry.get());
  // Only a driven view closes on it; elsewhere a page's window.close() keeps
  // the window open.
  if (entry->controlled_by_automation) {
    entry->signals.connect(view, "close", on_automation_close, entry.get());
  }

  gtk_box_pack_end(content, GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_widget_show(GTK_WIDGET(view));
  if (wanted.flags.focused) gtk_widget_grab_focus(GTK_WIDGET(view));

  const platform::WebViewId id = entry->id;
  webviews_.emplace(id, std::move(entry));
  if (wanted.url && *wanted.url != "about:blank") webkit_web_view_load_uri(view, wanted.url->c_str());
  return id;
}

NativeWebViewEntry* WebViewFactory::find(platform::WebViewId id) {
  auto it = webviews_.find(id);
  return it == webviews_.end() ? nullptr : it->second.get();
}

WebKitWebView* WebViewFactory::automation_view() const {
  for (const auto& [id, entry] : webviews_) {
    if (entry->controlled_by_automation) return entry->view;
  }
  return nullptr;
}

// A session that ends closes its web view's window, as a browser's would.
void WebViewFactory::on_automation_close(WebKitWebView*, gpointer data) {
  auto* entry = static_cast<NativeWebViewEntry*>(data);
  entry->factory->close_window_(entry->window);
}

void WebViewFactory::on_webview_destroy(GtkWidget*, gpointer data) {
  auto* entry = static_cast<NativeWebViewEntry*>(data);
  WebViewFactory* factory = entry->factory;
  auto owned = std::move(factory->webviews_.extract(entry->id).mapped());
  if (owned->tracks_data_store) factory->contexts_.release(owned->data_store);
  // The entry owns the connection being run; release it after this handler.
  delete_on_next_turn(std::move(owned));
}

}  // namespace talvenor::gtk
