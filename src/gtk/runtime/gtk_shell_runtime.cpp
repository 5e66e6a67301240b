#include "gtk/runtime/gtk_shell_runtime.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "gtk/runtime/engine_processes.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/menus/gtk_menu_bar.hpp"
#include "gtk/webviews/gtk_native_webview.hpp"
#include "gtk/windows/gtk_native_window.hpp"
#include "gtk/desktop/gtk_screen.hpp"
#include "gtk/desktop/gtk_user_folders.hpp"
#include "gtk/windows/gtk_window_reports.hpp"
#include "gtk/desktop/launcher_entry.hpp"
#include "gtk/desktop/rgba_pixbuf.hpp"
#include "gtk/webviews/scheme_request.hpp"
#include "gtk/desktop/session_bus.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "gtk/runtime/wake_source.hpp"
#include "gtk/webviews/web_contexts.hpp"
#include "gtk/webviews/webview_automation.hpp"
#include "gtk/webviews/webview_behaviours.hpp"
#include "gtk/windows/whole_pixels.hpp"
#include "platform/profile_lock.hpp"
#include "platform/thread_rules.hpp"
#include "platform/task_queue.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::gtk {
namespace {

class GtkShellRuntime;

struct WindowRecord {
  platform::WindowId id = 0;
  GtkWindow* window = nullptr;  // owned by GTK's toplevel list until destroyed
  GtkBox* content = nullptr;
  GtkShellRuntime* runtime = nullptr;
  std::optional<GtkNativeWindow> handle;
  std::optional<WindowReports> reports;
  SignalConnections signals;
};

struct WebViewRecord {
  platform::WebViewId id = 0;
  platform::WindowId window = 0;
  std::string label;
  WebKitWebView* view = nullptr;  // owned by its window's widget tree
  std::optional<GtkNativeWebView> handle;
  GObjectPtr<WebKitUserContentManager> content_manager;
  std::map<std::string, platform::SchemeHandler, std::less<>> schemes;
  platform::MessageHandler message_handler;
  platform::DataStoreChoice data_store;
  bool tracks_data_store = true;
  bool controlled_by_automation = false;
  GtkShellRuntime* runtime = nullptr;
  SignalConnections signals;
};

constexpr const char* record_key = "talvenor-webview-record";

void dismiss_modal_dialogs();

// Frees a record on a later turn of the loop: the signal handler running now
// belongs to it.
template <class Record>
void delete_on_next_turn(std::unique_ptr<Record> record) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer dead) -> gboolean {
        delete static_cast<Record*>(dead);
        return G_SOURCE_REMOVE;
      },
      record.release(), nullptr);
}

class GtkShellRuntime final : public platform::ShellRuntime {
 public:
  explicit GtkShellRuntime(RuntimeSettings settings)
      : application_id_(settings.application_id),
        automation_(std::move(settings.identity), [this] { return automation_view(); }),
        contexts_(settings.application_id),
        launcher_(settings.application_id),
        main_thread_(std::this_thread::get_id()),
        // Answers and page deliveries wait in this queue. The engine queues its
        // own main-thread work at G_PRIORITY_HIGH_IDLE, below this, so a ready
        // answer goes first.
        queue_wake_(G_PRIORITY_DEFAULT, [this] { queue_.drain(); }),
        queue_([this] { queue_wake_.wake(); }),
        // Quit ends the loop; run() then does the exit handling and returns 0.
        menu_bar_([this] { request_exit(0); }) {
    if (GtkSettings* desktop = gtk_settings_get_default()) {
      settings_signals_.connect(desktop, "notify::gtk-application-prefer-dark-theme", on_theme_setting, this);
      settings_signals_.connect(desktop, "notify::gtk-theme-name", on_theme_setting, this);
    }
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
  platform::ProfileClaim claim_profile();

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
    if (gtk_main_level() > 0) gtk_main_quit();
    dismiss_modal_dialogs();
  }

  bool post(std::function<void()> task) override {
    posts_.fetch_add(1, std::memory_order_relaxed);
    return queue_.push(std::move(task));
  }

  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }

  GtkMenuBarHost& menu_bar() { return menu_bar_; }

  std::expected<platform::WindowId, std::string> create_window(const platform::WindowSpec& wanted) override;
  std::expected<platform::WebViewId, std::string> create_webview(platform::WebViewSpec wanted) override;

  void evaluate_script(platform::WebViewId webview, std::string script) override {
    platform::expect_main_thread(*this);
    auto it = webviews_.find(webview);
    if (it == webviews_.end()) return;
    webkit_web_view_evaluate_javascript(it->second->view, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void close_window(platform::WindowId window) override {
    platform::expect_main_thread(*this);
    auto it = windows_.find(window);
    if (it != windows_.end()) gtk_widget_destroy(GTK_WIDGET(it->second->window));
  }

  void set_dock_visibility(bool visible) override {
    platform::expect_main_thread(*this);
    // The nearest thing to a Dock icon here is the task bar entry.
    for (auto& [id, record] : windows_) gtk_window_set_skip_taskbar_hint(record->window, !visible);
  }

  // Handing out a handle is where its main-thread rule is checked: the
  // handle's own operations then run where it was handed out.
  platform::NativeWindow* window(platform::WindowId id) override {
    platform::expect_main_thread(*this);
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &*it->second->handle;
  }

  platform::NativeWebView* webview(platform::WebViewId id) override {
    platform::expect_main_thread(*this);
    auto it = webviews_.find(id);
    return it == webviews_.end() ? nullptr : &*it->second->handle;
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
    // The shell has ended: windows going now are nothing it needs to hear of.
    observer_ = nullptr;
    std::vector<GtkWidget*> toplevels;
    for (const auto& [id, record] : windows_) toplevels.push_back(GTK_WIDGET(record->window));
    for (GtkWidget* toplevel : toplevels) gtk_widget_destroy(toplevel);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    contexts_.release_all();
    wait_for_engine_processes(std::chrono::seconds(5));
  }

  static gboolean on_exit_signal(gpointer self) {
    static_cast<GtkShellRuntime*>(self)->request_exit(0);
    return G_SOURCE_CONTINUE;
  }

  // Another launch on this profile handed over to us: show the oldest window.
  static void on_activate(GApplication*, gpointer self) {
    auto* runtime = static_cast<GtkShellRuntime*>(self);
    if (runtime->windows_.empty()) return;
    gtk_window_present(runtime->windows_.begin()->second->window);
  }

  bool register_on_session_bus(const std::string& data_folder, const std::string& default_folder);

  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    // The shell decides whether and when the window goes.
    if (record->runtime->observer_) record->runtime->observer_->on_close_requested(record->id);
    return TRUE;
  }

  static void on_window_destroy(GtkWidget*, gpointer data) {
    auto* record = static_cast<WindowRecord*>(data);
    GtkShellRuntime* runtime = record->runtime;
    const platform::WindowId id = record->id;
    // The record owns the connection being run; release it after this handler.
    delete_on_next_turn(std::move(runtime->windows_.extract(id).mapped()));
    if (runtime->observer_) runtime->observer_->on_window_destroyed(id);
  }

  // The settings are the whole desktop's: every window hears of a new theme.
  static void on_theme_setting(GObject* settings, GParamSpec*, gpointer data) {
    auto* runtime = static_cast<GtkShellRuntime*>(data);
    const platform::Theme theme = desktop_theme(GTK_SETTINGS(settings));
    // A report may end up closing windows: walk the ids, not the map.
    std::vector<platform::WindowId> ids;
    for (const auto& [id, record] : runtime->windows_) ids.push_back(id);
    for (platform::WindowId id : ids) {
      if (auto it = runtime->windows_.find(id); it != runtime->windows_.end()) {
        it->second->reports->theme_is(theme);
      }
    }
  }

  // The web view a WebDriver session drives: the oldest one made for it.
  WebKitWebView* automation_view() const {
    for (const auto& [id, record] : webviews_) {
      if (record->controlled_by_automation) return record->view;
    }
    return nullptr;
  }

  // A session that ends closes its web view's window, as a browser's would.
  static void on_automation_close(WebKitWebView*, gpointer data) {
    auto* record = static_cast<WebViewRecord*>(data);
    record->runtime->close_window(record->window);
  }

  static void on_webview_destroy(GtkWidget*, gpointer data) {
    auto* record = static_cast<WebViewRecord*>(data);
    GtkShellRuntime* runtime = record->runtime;
    g_object_set_data(G_OBJECT(record->view), record_key, nullptr);
    auto owned = std::move(runtime->webviews_.extract(record->id).mapped());
    if (owned->tracks_data_store) runtime->contexts_.release(owned->data_store);
    delete_on_next_turn(std::move(owned));
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* runtime = static_cast<GtkShellRuntime*>(data);
    WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
    auto* record = view ? static_cast<WebViewRecord*>(g_object_get_data(G_OBJECT(view), record_key)) : nullptr;
    const char* scheme = webkit_uri_scheme_request_get_scheme(request);
    const platform::SchemeHandler* handler = nullptr;
    if (record && scheme) {
      if (auto found = record->schemes.find(scheme); found != record->schemes.end()) handler = &found->second;
    }
    if (!handler) {
      GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no handler for this scheme");
      webkit_uri_scheme_request_finish_error(request, error);
      g_error_free(error);
      return;
    }
    serve_scheme_request(request, *runtime, *handler,
                         [runtime] { return runtime->posts_.load(std::memory_order_relaxed); });
  }

  static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
    auto* record = static_cast<WebViewRecord*>(data);
    if (!record->message_handler) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    std::unique_ptr<char, GFreeDeleter> text(jsc_value_to_string(value));
    // WebKitGTK names no sending frame; the bridge scripts run in the main
    // frame only, so the main frame's document URL stands for it.
    const char* uri = webkit_web_view_get_uri(record->view);
    if (!text || !uri) return;
    record->message_handler(uri, text.get());
  }

  std::string application_id_;
  // Before the web contexts, so that the profile is let go after them.
  std::optional<platform::ProfileLock> profile_lock_;
  // Holds the profile's bus name while the program runs; absent without a bus.
  GObjectPtr<GApplication> instance_;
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
  platform::WindowId next_window_ = 1;
  platform::WebViewId next_webview_ = 1;
  std::map<platform::WindowId, std::unique_ptr<WindowRecord>> windows_;
  std::map<platform::WebViewId, std::unique_ptr<WebViewRecord>> webviews_;
  std::vector<guint> signal_sources_;
  SignalConnections instance_signals_;
  SignalConnections settings_signals_;  // declared last: disconnected before the windows go
};

bool GtkShellRuntime::register_on_session_bus(const std::string& data_folder,
                                              const std::string& default_folder) {
  if (!session_bus_present()) return false;
  const std::string name = platform::instance_bus_name(application_id_, data_folder, default_folder);
  if (!g_application_id_is_valid(name.c_str())) return false;
  auto application =
      GObjectPtr<GApplication>::adopt(g_application_new(name.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GError* error = nullptr;
  if (!g_application_register(application.get(), nullptr, &error)) {
    // An unreachable bus leaves the profile lock as the only guard.
    g_error_free(error);
    return false;
  }
  if (g_application_get_is_remote(application.get())) {
    g_application_activate(application.get());
    // The request is sent without waiting for an answer: make sure it left.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application.get())) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return true;
  }
  instance_signals_.connect(application.get(), "activate", on_activate, this);
  instance_ = std::move(application);
  return false;
}

platform::ProfileClaim GtkShellRuntime::claim_profile() {
  platform::ProfileClaim claim{.role = platform::InstanceRole::first, .data_kept = true, .data_folder = contexts_.data_folder()};
  if (register_on_session_bus(claim.data_folder, contexts_.default_data_folder())) {
    claim.role = platform::InstanceRole::handed_over;
    return claim;
  }
  // Taken before any web context exists: the engine must not touch a
  // profile another copy is using.
  auto lock = platform::ProfileLock::take(claim.data_folder);
  if (lock) {
    profile_lock_.emplace(std::move(*lock));
  } else if (lock.error() == platform::ProfileLockError::held_elsewhere) {
    claim.role = platform::InstanceRole::running_elsewhere;
  } else {
    claim.data_kept = false;
    contexts_.keep_nothing();
  }
  return claim;
}

// A modal dialog (a web view's print dialog) runs a loop of its own, which
// the main loop's end would wait for: each is answered as if closed.
void dismiss_modal_dialogs() {
  GList* toplevels = gtk_window_list_toplevels();
  // Held while answering: an answer may destroy the dialog or others.
  g_list_foreach(toplevels, [](gpointer window, gpointer) { g_object_ref(window); }, nullptr);
  for (GList* item = toplevels; item; item = item->next) {
    if (GTK_IS_DIALOG(item->data) && gtk_window_get_modal(GTK_WINDOW(item->data))) {
      gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_DELETE_EVENT);
    }
  }
  g_list_free_full(toplevels, g_object_unref);
}

std::expected<platform::WindowId, std::string> GtkShellRuntime::create_window(const platform::WindowSpec& wanted) {
  platform::expect_main_thread(*this);
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!widget) return std::unexpected("GTK made no top-level window");
  auto record = std::make_unique<WindowRecord>();
  record->id = next_window_++;
  record->window = GTK_WINDOW(widget);
  record->runtime = this;
  // The handle takes the size bounds and the flags GTK does not report back.
  record->handle.emplace(record->window, wanted, launcher_);
  GtkWindow* window = record->window;

  gtk_window_set_title(window, wanted.title.c_str());
  // A child window stays above its parent and goes with it.
  if (wanted.parent) {
    if (auto parent = windows_.find(*wanted.parent); parent != windows_.end()) {
      gtk_window_set_transient_for(window, parent->second->window);
      gtk_window_set_destroy_with_parent(window, TRUE);
    }
  }
  // Sizes and positions from a page's options may be anything a number can be.
  const int scale = gtk_widget_get_scale_factor(widget);
  const int width = window_side(wanted.inner_size.width, scale);
  const int height = window_side(wanted.inner_size.height, scale);
  gtk_window_set_default_size(window, width, height);

  if (wanted.position) {
    gtk_window_move(window, whole_pixels(wanted.position->x), whole_pixels(wanted.position->y));
  }

  gtk_window_set_resizable(window, wanted.resizable);
  gtk_window_set_deletable(window, wanted.closable);
  gtk_window_set_decorated(window, wanted.decorations);
  gtk_window_set_keep_above(window, wanted.always_on_top);
  gtk_window_set_keep_below(window, wanted.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, wanted.skip_taskbar);
  gtk_window_set_focus_on_map(window, wanted.focused);
  gtk_window_set_accept_focus(window, wanted.focusable);
  if (wanted.visible_on_all_workspaces) gtk_window_stick(window);
  if (wanted.maximized) gtk_window_maximize(window);
  if (wanted.fullscreen) gtk_window_fullscreen(window);
  if (wanted.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *wanted.theme == platform::Theme::dark ? TRUE : FALSE, nullptr);
  }

  record->content = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(record->content));
  gtk_widget_show(GTK_WIDGET(record->content));
  menu_bar_.attach(record->id, window, record->content);

  // The window's own theme, set above, is where its reports start from, not a
  // change; and they are connected before "destroy" below, so they stop first.
  record->reports.emplace(window, desktop_theme(gtk_settings_get_default()),
                          [this, id = record->id](const platform::WindowEvent& event) {
                            if (observer_) observer_->on_window_event(id, event);
                          });
  record->signals.connect(window, "delete-event", on_delete_event, record.get());
  record->signals.connect(window, "destroy", on_window_destroy, record.get());

  // Last, once everything that shapes the frame is set: the frame is kept
  // inside the work area, or centred in it.
  if (wanted.overflow_margin) record->handle->keep_inside_work_area(*wanted.overflow_margin, wanted.position);
  if (!wanted.position && wanted.center) record->handle->center();

  const platform::WindowId id = record->id;
  const bool visible = wanted.visible;
  windows_.emplace(id, std::move(record));
  if (visible) gtk_window_present(window);
  return id;
}

std::expected<platform::WebViewId, std::string> GtkShellRuntime::create_webview(platform::WebViewSpec wanted) {
  platform::expect_main_thread(*this);
  auto window = windows_.find(wanted.window);
  if (window == windows_.end()) return std::unexpected("its window " + std::to_string(wanted.window) + " is gone");

  auto record = std::make_unique<WebViewRecord>();
  record->id = next_webview_++;
  record->window = wanted.window;
  record->label = wanted.label;
  record->runtime = this;
  record->data_store = wanted.data_store;
  record->tracks_data_store = wanted.flags.track_data_store;
  record->controlled_by_automation = wanted.flags.controlled_by_automation;
  record->message_handler = std::move(wanted.message_handler);

  auto& context = contexts_.acquire(wanted.data_store, wanted.flags.track_data_store);
  if (wanted.flags.controlled_by_automation) automation_.allow_on(context.context.get());
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.context.get());
  for (auto& [scheme, handler] : wanted.schemes) {
    if (context.registered_schemes.insert(scheme).second) {
      // Secure, so that pages on https may call it; CORS-enabled for fetch().
      webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
      webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
      webkit_web_context_register_uri_scheme(context.context.get(), scheme.c_str(), on_scheme_request, this,
                                             nullptr);
    }
    record->schemes.emplace(scheme, std::move(handler));
  }

  record->content_manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  WebKitUserContentManager* manager = record->content_manager.get();
  for (const auto& script : wanted.scripts) {
    WebKitUserScript* user_script = webkit_user_script_new(
        script.source.c_str(),
        script.main_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, user_script);
    webkit_user_script_unref(user_script);
  }
  webkit_user_content_manager_register_script_message_handler(
      manager, std::string(bridge::protocol::ipc_message_handler).c_str());
  const std::string message_signal = "script-message-received::" + std::string(bridge::protocol::ipc_message_handler);
  record->signals.connect(manager, message_signal.c_str(), on_script_message, record.get());

  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  if (wanted.user_agent) webkit_settings_set_user_agent(settings.get(), wanted.user_agent->c_str());

  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.context.get(),
                                            "user-content-manager", manager, "settings", settings.get(),
                                            "is-controlled-by-automation",
                                            wanted.flags.controlled_by_automation ? TRUE : FALSE, nullptr));
  if (!view) {
    if (record->tracks_data_store) contexts_.release(record->data_store);
    return std::unexpected("WebKitGTK made no web view");
  }
  record->view = view;
  record->handle.emplace(view, GTK_WIDGET(window->second->content));
  attach_webview_behaviours(
      view, wanted.flags,
      {std::move(wanted.navigation_handler), std::move(wanted.drag_handler), std::move(wanted.title_handler)});
  g_object_set_data(G_OBJECT(view), record_key, record.get());
  record->signals.connect(view, "destroy", on_webview_destroy, record.get());
  // Only a driven view closes on it; elsewhere a page's window.close() keeps
  // the window open.
  if (record->controlled_by_automation) {
    record->signals.connect(view, "close", on_automation_close, record.get());
  }

  gtk_box_pack_end(window->second->content, GTK_WIDGET(view), TRUE, TRUE, 0);
  gtk_widget_show(GTK_WIDGET(view));
  if (wanted.flags.focused) gtk_widget_grab_focus(GTK_WIDGET(view));

  const platform::WebViewId id = record->id;
  webviews_.emplace(id, std::move(record));
  if (wanted.url && *wanted.url != "about:blank") webkit_web_view_load_uri(view, wanted.url->c_str());
  return id;
}

// The engine's own version as the library reports it.
std::string web_engine_version() {
  return std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) + "." +
         std::to_string(webkit_get_micro_version());
}

}  // namespace

std::expected<GtkNative, std::string> create_gtk_native(RuntimeSettings settings) {
  // Windows take their X11 class (WM_CLASS) and Wayland application id from
  // these, and the desktop matches them against its entries' names. GTK's
  // start sets the class to the name with a capital, so ours comes after it.
  g_set_prgname(settings.application_id.c_str());
  if (!settings.identity.name.empty()) g_set_application_name(settings.identity.name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open a display");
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
