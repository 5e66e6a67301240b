#include "gtk/webviews/page_recovery.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <memory>
#include <utility>

#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "presentation/webview_behaviours/page_loss_policy.hpp"

namespace talvenor::gtk {
namespace {

using presentation::PageLossPolicy;

constexpr const char* recovery_key = "talvenor-web-process-recovery";

const char* cause_of(WebKitWebProcessTerminationReason reason) {
  return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "went over its memory limit" : "crashed";
}

class PageRecovery {
 public:
  PageRecovery(WebKitWebView* view, std::string label) : view_(view), label_(std::move(label)) {
    signals_.connect(view_, "web-process-terminated", on_terminated, this);
    signals_.connect(view_, "load-changed", on_load_changed, this);
    signals_.connect(view_, "map", on_map, this);
  }
  PageRecovery(const PageRecovery&) = delete;
  PageRecovery& operator=(const PageRecovery&) = delete;

  ~PageRecovery() {
    if (reload_source_) g_source_remove(reload_source_);
  }

 private:
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
    auto* self = static_cast<PageRecovery*>(data);
    // The program ended it itself (a closing view): nothing to bring back.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const bool leave =
        self->policy_.process_lost(PageLossPolicy::Clock::now()) == PageLossPolicy::Answer::leave;
    // Said either way: a page that flashes back or stays blank has a reason
    // the user's support can read.
    const std::string message = leave ? presentation::page_left_message(self->label_, cause_of(reason))
                                      : presentation::page_reloaded_message(self->label_, cause_of(reason));
    std::fprintf(stderr, "%s\n", message.c_str());
    std::fflush(stderr);
    self->reload_wanted_ = !leave;
    if (leave) return;
    if (gtk_widget_get_mapped(GTK_WIDGET(self->view_))) self->reload_soon();
  }

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<PageRecovery*>(data);
    if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) {
      self->policy_.page_loaded(PageLossPolicy::Clock::now());
    }
  }

  // A view that was not on the screen when its process ended gets its page
  // back when it is shown, as a hidden page costs nothing until then.
  static void on_map(GtkWidget*, gpointer data) {
    auto* self = static_cast<PageRecovery*>(data);
    if (self->reload_wanted_) self->reload_soon();
  }

  // On a later turn of the loop: the engine is still reporting the end.
  void reload_soon() {
    if (reload_source_) return;
    reload_source_ = g_idle_add(
        [](gpointer data) -> gboolean {
          auto* self = static_cast<PageRecovery*>(data);
          self->reload_source_ = 0;
          self->reload_wanted_ = false;
          self->reload();
          return G_SOURCE_REMOVE;
        },
        this);
  }

  // Reloading a view whose process is gone starts a new one. A page lost
  // before its first load committed is not in the history yet: its address
  // is loaded again instead.
  void reload() {
    WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(view_);
    const char* uri = webkit_web_view_get_uri(view_);
    if (!webkit_back_forward_list_get_current_item(history) && uri && *uri) {
      webkit_web_view_load_uri(view_, uri);
      return;
    }
    webkit_web_view_reload(view_);
  }

  WebKitWebView* view_;  // owns this
  std::string label_;
  PageLossPolicy policy_;
  bool reload_wanted_ = false;
  guint reload_source_ = 0;
  SignalConnections signals_;
};

}  // namespace

void attach_page_recovery(WebKitWebView* view, std::string label) {
  // The view owns it from here on, until it is destroyed.
  keep_until_destroyed(view, recovery_key, std::make_unique<PageRecovery>(view, std::move(label)));
}

}  // namespace talvenor::gtk
