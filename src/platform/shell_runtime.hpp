#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data_stores.hpp"
#include "platform/document_generation.hpp"
#include "platform/drag_event.hpp"
#include "platform/native_webview.hpp"
#include "platform/native_window.hpp"
#include "platform/request_body.hpp"
#include "platform/screen.hpp"
#include "platform/user_folders.hpp"
#include "platform/window_event.hpp"
#include "platform/window_values.hpp"

namespace talvenor::platform {

using WindowId = std::uint64_t;
using WebViewId = std::uint64_t;

// One HTTP-like header as it travelled; names compare case-insensitively.
using Header = std::pair<std::string, std::string>;
using Headers = std::vector<Header>;

// A request on one of a web view's private schemes. It is handled and let go
// of on the main thread: its body may still be the engine's.
struct SchemeRequest {
  std::string method;
  std::string uri;
  Headers headers;
  RequestBody body;
  // The top-level document the web view showed when the engine handed the
  // request over.
  DocumentGeneration document = 0;
};

struct SchemeResponse {
  int status = 200;
  Headers headers;
  std::vector<std::uint8_t> body;
};

// One-shot: answers a scheme request. May be called on any thread; the backend
// hands the answer to the main thread. Dropping it leaves the request unanswered.
using SchemeResponder = std::function<void(SchemeResponse)>;
using SchemeHandler = std::function<void(SchemeRequest, SchemeResponder)>;

// A text posted through the "ipc" message handler, which exists in the
// bridge's script world only, with the document that posted it and the URL
// whose request loaded that document.
using MessageHandler =
    std::function<void(std::string frame_url, DocumentGeneration document, std::string text)>;

// Where a script runs: with the page's own scripts, or in the bridge's script
// world, which shares the document with the page but none of its script
// objects, so that page code reaches nothing defined there.
enum class ScriptWorld { page, bridge };

// A script injected at document start into every new document of a web view.
struct BridgeScript {
  std::string source;
  bool main_frame_only = true;
  ScriptWorld world = ScriptWorld::page;
};

// Everything the native window is made with, before a web view is attached.
struct WindowSpec {
  std::string label;
  std::string title;
  LogicalSize inner_size;
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalSize> max_inner_size;
  std::optional<LogicalPosition> position;  // wins over centring when present
  bool center = false;
  // Present: the frame is kept inside the work area, less this margin.
  std::optional<LogicalSize> overflow_margin;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool focused = true;
  bool focusable = true;
  bool decorations = true;
  bool shadow = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool skip_taskbar = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool hidden_title = false;
  TitleBarStyle title_bar_style = TitleBarStyle::visible;
  std::optional<Theme> theme;
  std::optional<Colour> background_colour;
  // The window this one belongs to, if any (a dialog-like child).
  std::optional<WindowId> parent;
};

// Which website data store a web view keeps cookies and storage in.
struct DataStoreChoice {
  enum class Kind { default_persistent, ephemeral, directory, identifier };
  Kind kind = Kind::default_persistent;
  std::string key;  // the directory or the identifier, as text
};

// How the engine treats the work of a web view that cannot be seen.
enum class BackgroundThrottlingPolicy { disabled, throttle, suspend };

struct WebViewFlags {
  bool focused = true;
  bool transparent = false;
  bool accept_first_mouse = false;
  bool zoom_hotkeys = false;
  bool drag_drop = true;
  bool link_preview = true;
  bool back_forward_gestures = false;
  bool javascript_disabled = false;
  bool autoplay = false;
  std::optional<Colour> background_colour;
  std::optional<BackgroundThrottlingPolicy> background_throttling;
  // Whether closing this web view releases its data store (false under automation).
  bool track_data_store = true;
  // A WebDriver session may drive this web view: its context allows
  // automation, and the view is the one a new session is handed.
  bool controlled_by_automation = false;
};

struct WebViewSpec {
  WindowId window = 0;
  std::string label;
  std::optional<std::string> url;  // none: the web view starts empty
  std::optional<std::string> user_agent;
  std::vector<BridgeScript> scripts;  // in injection order
  std::vector<std::pair<std::string, SchemeHandler>> schemes;
  MessageHandler message_handler;  // registered under the name "ipc", in the bridge's world
  // Run in the bridge's world each time the engine commits a new top-level
  // document, given that document's generation; absent: nothing is run.
  std::function<std::string(DocumentGeneration document)> document_script;
  // Asked on the main thread before each navigation, with the target URL;
  // false refuses it. Absent: every navigation is allowed.
  std::function<bool(std::string_view url)> navigation_handler;
  // Drags over the web view while drag-and-drop handling is on (the engine
  // then never sees a drag); absent, they are captured all the same.
  DragHandler drag_handler;
  // Changes of the page's title; absent: nobody follows them.
  std::function<void(std::string title)> title_handler;
  DataStoreChoice data_store;
  WebViewFlags flags;
};

// Notifications the event loop delivers to the shell, on the main thread.
class LoopObserver {
 public:
  virtual ~LoopObserver() = default;
  virtual void on_ready() = 0;
  // The user or the window manager asked to close the window.
  virtual void on_close_requested(WindowId window) = 0;
  virtual void on_window_destroyed(WindowId window) = 0;
  // Size, position, focus, scale and theme of a live window.
  virtual void on_window_event(WindowId window, const WindowEvent& event) = 0;
  // The loop ended, or the application is terminating: release what is held.
  virtual void on_exit() = 0;
};

// The native operations the shell's logic needs from the platform. Every
// operation other than post() runs on the main thread.
class ShellRuntime {
 public:
  virtual ~ShellRuntime() = default;

  // Runs the event loop until an exit is requested, and returns the loop's
  // exit code. The last window's end does not end it: the shell asks.
  virtual int run(LoopObserver& observer) = 0;
  virtual void request_exit(std::optional<int> code) = 0;

  // Queues a task for the main thread; tasks run once, in order. Safe on any
  // thread. Returns false, and drops the task, once the loop has ended.
  virtual bool post(std::function<void()> task) = 0;
  virtual bool on_main_thread() const = 0;
  // How many tasks have been posted so far: one who waits on the main thread
  // for another thread's answer stops once that thread needs the main thread.
  // A runtime that does not count answers 0.
  virtual std::uint64_t posted_task_count() const { return 0; }

  virtual std::expected<WindowId, std::string> create_window(const WindowSpec& wanted) = 0;
  virtual std::expected<WebViewId, std::string> create_webview(WebViewSpec wanted) = 0;
  virtual void evaluate_script(WebViewId webview, std::string script) = 0;
  // Evaluates the script in the bridge's script world of the web view's
  // current top-level document.
  virtual void evaluate_bridge_script(WebViewId webview, std::string script) = 0;
  virtual void close_window(WindowId window) = 0;
  virtual void set_dock_visibility(bool visible) = 0;

  // The live window's own operations; null when there is none.
  virtual NativeWindow* window(WindowId id) = 0;
  // The live web view's own operations; null when there is none.
  virtual NativeWebView* webview(WebViewId id) = 0;
  virtual Screen& screen() = 0;
  virtual DataStores& data_stores() = 0;
  // The desktop's standard folders. Safe on any thread.
  virtual UserFolders user_folders() const = 0;
};

}  // namespace talvenor::platform
