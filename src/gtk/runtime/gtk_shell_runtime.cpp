#include "gtk/runtime/gtk_shell_runtime.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>
#include <vector>

#include "gtk/desktop/gtk_screen.hpp"
#include "gtk/desktop/gtk_user_folders.hpp"
#include "gtk/desktop/launcher_entry.hpp"
#include "gtk/desktop/rgba_pixbuf.hpp"
#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/menus/gtk_menu_bar.hpp"
#include "gtk/runtime/engine_processes.hpp"
#include "gtk/runtime/instance_claim.hpp"
#include "gtk/runtime/private_profile.hpp"
#include "gtk/runtime/wake_source.hpp"
#include "gtk/webviews/ipc/document_commits.hpp"
#include "gtk/webviews/web_contexts/web_contexts.hpp"
#include "gtk/webviews/web_contexts/web_process_cache.hpp"
#include "gtk/webviews/webview_automation.hpp"
#include "gtk/webviews/webview_factory.hpp"
#include "gtk/windows/window_factory.hpp"
#include "gtk/x11/display_loss.hpp"
#include "platform/task_queue.hpp"
#include "platform/thread_rules.hpp"

namespace talvenor::gtk {
namespace {

void dismiss_modal_dialogs();

// The runtime itself: the event loop, the way out of it, the main-thread
// queue and the handles. Windows, web views and the profile's claim are made
// and kept by their own parts, which it wires together.
class GtkShellRuntime final : public platform::ShellRuntime {
 public:
  explicit GtkShellRuntime(RuntimeSettings settings)
      : instance_(settings.application_id, [this] { present_oldest_window(); }),
        automation_(std::move(settings.identity), [this] { return webviews_.automation_view(); }),
        contexts_(settings.application_id),
        launcher_(settings.application_id),
        main_thread_(std::this_thread::get_id()),
        // Answers and page deliveries wait in this queue. The engine queues its
        // own main-thread work at G_PRIORITY_HIGH_IDLE, below this, so a ready
        // answer goes first.
        queue_wake_(G_PRIORITY_DEFAULT, [this] { queue_.drain(); }),
        queue_([this] { queue_wake_.wake(); }),
        // Quit ends the loop; run() then does the exit handling and returns 0.
        menu_bar_([this] { request_exit(0); }),
        windows_(launcher_, menu_bar_, observer_),
        webviews_(contexts_, automation_, *this,
                  [this](platform::WindowId window) { close_window(window); }) {
    // A logout, a Ctrl+C or a kill end the program through the normal exit,
    // so that the engine writes out what pages stored.
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
      signal_sources_.push_back(g_unix_signal_add(number, on_exit_signal, this));
    }
  }

  ~GtkShellRuntime() override {
    for (const guint source : signal_sources_) g_source_remove(source);
    queue_.close();
  }

  // Settles whether this process is the one that uses the profile.
  platform::ProfileClaim claim_profile() { return instance_.claim_profile(contexts_); }

  int run(platform::LoopObserver& observer) override {
    observer_ = &observer;
    // Ahead of the task queue's source: tasks posted before the loop runs
    // may be about the windows the ready handling makes.
    g_idle_add_full(
        G_PRIORITY_HIGH,
        [](gpointer self) -> gboolean {
          auto* runtime = static_cast<GtkShellRuntime*>(self);
          if (!runtime->exit_requested_) runtime->observer_->on_ready();
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
    if (!exit_requested_) gtk_main();
    queue_.close();
    observer.on_exit();
    let_engine_go();
    return exit_code_;
  }

  void request_exit(std::optional<int> code) override {
    // The first request's code stands: windows closing on the way out ask again.
    if (exit_requested_) return;
    exit_code_ = code.value_or(0);
    exit_requested_ = true;
    // From here on a new launch is a new copy, not one to hand over to.
    instance_.leave_session_bus();
    if (gtk_main_level() > 0) gtk_main_quit();
    dismiss_modal_dialogs();
  }

  bool post(std::function<void()> task) override {
    posts_.fetch_add(1, std::memory_order_relaxed);
    return queue_.push(std::move(task));
  }
  std::uint64_t posted_task_count() const override { return posts_.load(std::memory_order_relaxed); }

  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }

  GtkMenuBarHost& menu_bar() { return menu_bar_; }

  std::expected<platform::WindowId, std::string> create_window(const platform::WindowSpec& wanted) override {
    platform::expect_main_thread(*this);
    return windows_.create_window(wanted);
  }

  std::expected<platform::WebViewId, std::string> create_webview(platform::WebViewSpec wanted) override {
    platform::expect_main_thread(*this);
    NativeWindowEntry* window = windows_.find(wanted.window);
    return webviews_.create_webview(std::move(wanted), window ? window->content : nullptr);
  }

  void evaluate_script(platform::WebViewId webview, std::string script) override {
    platform::expect_main_thread(*this);
    NativeWebViewEntry* entry = webviews_.find(webview);
    if (!entry) return;
    webkit_web_view_evaluate_javascript(entry->view, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void evaluate_bridge_script(platform::WebViewId webview, std::string script) override {
    platform::expect_main_thread(*this);
    NativeWebViewEntry* entry = webviews_.find(webview);
    if (!entry) return;
    evaluate_in_bridge_world(entry->view, script);
  }

  void close_window(platform::WindowId window) override {
    platform::expect_main_thread(*this);
    if (NativeWindowEntry* entry = windows_.find(window)) gtk_widget_destroy(GTK_WIDGET(entry->window));
  }

  void set_dock_visibility(bool visible) override {
    platform::expect_main_thread(*this);
    // The nearest thing to a Dock icon here is the task bar entry.
    for (GtkWindow* window : windows_.toplevels()) gtk_window_set_skip_taskbar_hint(window, !visible);
  }

  // Handing out a handle is where its main-thread rule is checked: the
  // handle's own operations then run where it was handed out.
  platform::NativeWindow* window(platform::WindowId id) override {
    platform::expect_main_thread(*this);
    NativeWindowEntry* entry = windows_.find(id);
    return entry ? &*entry->handle : nullptr;
  }

  platform::NativeWebView* webview(platform::WebViewId id) override {
    platform::expect_main_thread(*this);
    NativeWebViewEntry* entry = webviews_.find(id);
    return entry ? &*entry->handle : nullptr;
  }

  platform::Screen& screen() override {
    platform::expect_main_thread(*this);
    return screen_;
  }

  platform::DataStores& data_stores() override {
    platform::expect_main_thread(*this);
    return contexts_;
  }

  platform::UserFolders user_folders() const override { return desktop_user_folders("talvenor"); }

 private:
  // Closes every window and drops every web context, so that the engine's
  // processes write out what pages stored and end, and waits for them: the
  // profile is free for the next launch only once they are gone.
  void let_engine_go() {
    instance_.leave_session_bus();
    // The shell has ended: windows going now are nothing it needs to hear of.
    observer_ = nullptr;
    for (GtkWindow* toplevel : windows_.toplevels()) gtk_widget_destroy(GTK_WIDGET(toplevel));
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    contexts_.release_all();
    wait_for_engine_processes(std::chrono::seconds(5), std::chrono::milliseconds(300));
    if (instance_.holds_profile()) tighten_profile(contexts_);
    instance_.let_go_of_profile();
  }

  static gboolean on_exit_signal(gpointer self) {
    static_cast<GtkShellRuntime*>(self)->request_exit(0);
    return G_SOURCE_CONTINUE;
  }

  // Another launch on this profile handed over to us: show the oldest window.
  void present_oldest_window() {
    const std::vector<GtkWindow*> open = windows_.toplevels();
    if (!open.empty()) gtk_window_present(open.front());
  }

  // Before the web contexts, so that the profile is let go after them.
  InstanceClaim instance_;
  WebViewAutomation automation_;
  WebContexts contexts_;
  // Shared by every window's handle: declared before the windows.
  LauncherEntry launcher_;
  GtkScreen screen_;
  std::thread::id main_thread_;
  WakeSource queue_wake_;
  platform::TaskQueue queue_;
  // Counts posts, so that a scheme request's wait for its answer ends as soon
  // as its work needs the main thread.
  std::atomic<std::uint64_t> posts_{0};
  GtkMenuBarHost menu_bar_;
  platform::LoopObserver* observer_ = nullptr;
  bool exit_requested_ = false;
  int exit_code_ = 0;
  WindowFactory windows_;
  WebViewFactory webviews_;
  std::vector<guint> signal_sources_;
};

// A modal dialog (a web view's print dialog) runs a loop of its own, which
// the main loop's end would wait for: each is answered as if closed.
void dismiss_modal_dialogs() {
  const GListPtr toplevels(gtk_window_list_toplevels());
  // Held while answering: an answer may destroy the dialog or others.
  for (const auto& window : retain_each<GtkWindow>(toplevels.get())) {
    if (GTK_IS_DIALOG(window.get()) && gtk_window_get_modal(window.get())) {
      gtk_dialog_response(GTK_DIALOG(window.get()), GTK_RESPONSE_DELETE_EVENT);
    }
  }
}

// The engine's own version as the library reports it.
std::string web_engine_version() {
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

}  // namespace

std::expected<GtkNative, std::string> create_gtk_native(RuntimeSettings settings) {
  give_web_processes_a_cache_folder(settings.application_id);
  // Windows take their X11 class (WM_CLASS) and Wayland application id from
  // these, and the desktop matches them against its entries' names. GTK's
  // start sets the class to the name with a capital, so ours comes after it.
  g_set_prgname(settings.application_id.c_str());
  if (!settings.identity.name.empty()) g_set_application_name(settings.identity.name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open a display");
  end_with_the_x_display();
  gdk_set_program_class(settings.application_id.c_str());
  if (auto icon = pixbuf_from_rgba(settings.icon_rgba, static_cast<std::uint32_t>(settings.icon_width),
                                   static_cast<std::uint32_t>(settings.icon_height))) {
    gtk_window_set_default_icon(icon.get());
  }
  auto runtime = std::make_unique<GtkShellRuntime>(std::move(settings));
  presentation::MenuBarHost* menu_bar = &runtime->menu_bar();
  platform::ProfileClaim profile = runtime->claim_profile();
  return GtkNative{std::move(runtime), menu_bar, web_engine_version(), std::move(profile)};
}

}  // namespace talvenor::gtk
