// The e2e program with one addition for the window tests: what the native
// layer tells the shell about its windows (size, position, focus, scale and
// theme reports, close requests and destructions) is also written on standard
// error, one line each, as "window-report " + {"window":ID,"event":NAME,...},
// before the shell hears of it. The tests read the native side here, apart
// from what the shell makes of it.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/launch.hpp"
#include "gtk_test_native.hpp"

namespace {

using namespace talvenor;
using platform::WindowId;

// Expects a JSON object and adds the window to its own copy. dump() without an indent keeps the
// object on one line, with its keys sorted by name.
void trace(WindowId window, nlohmann::json line) {
  line["window"] = window;
  std::fprintf(stderr, "window-report %s\n", line.dump().c_str());
  // Callers trace before they tell the shell, so after this flush the line is out even if the
  // shell's handling ends the program.
  std::fflush(stderr);
}

// Joins several lambdas into one object to visit with. The using declaration puts their call
// operators into one overload set; without it a call would be ambiguous between the bases.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// The lambdas name their return type because a braced list has none to deduce, and std::visit
// needs the same type from each. An event kind that no lambda accepts stops the build.
nlohmann::json describe(const platform::WindowEvent& event) {
  return std::visit(Overloaded{
                        [](const platform::WindowResized& e) -> nlohmann::json {
                          // Numbers go out as the native layer gave them, with the scale beside
                          // them: a width of 1440 at scale 2 stays 1440 here, where the shell's
                          // own resize event says 2880.
                          return {{"event", "resized"},
                                  {"width", e.content.width},
                                  {"height", e.content.height},
                                  {"scale", e.scale}};
                        },
                        [](const platform::WindowMoved& e) -> nlohmann::json {
                          return {{"event", "moved"}, {"x", e.outer.x}, {"y", e.outer.y}, {"scale", e.scale}};
                        },
                        [](const platform::WindowFocused&) -> nlohmann::json {
                          return {{"event", "focused"}};
                        },
                        [](const platform::WindowBlurred&) -> nlohmann::json {
                          return {{"event", "blurred"}};
                        },
                        [](const platform::WindowScaleChanged& e) -> nlohmann::json {
                          return {{"event", "scale-changed"},
                                  {"scale", e.scale},
                                  {"width", e.content.width},
                                  {"height", e.content.height}};
                        },
                        [](const platform::WindowThemeChanged& e) -> nlohmann::json {
                          // Every theme other than dark is written as "light".
                          const char* theme = e.theme == platform::Theme::dark ? "dark" : "light";
                          return {{"event", "theme-changed"}, {"theme", theme}};
                        },
                    },
                    event);
}

// Stands in for the shell's observer and hands every call on, since the shell hears of nothing
// that is not forwarded here. on_ready and on_exit pass without a line.
class TracingObserver final : public platform::LoopObserver {
 public:
  explicit TracingObserver(platform::LoopObserver& shell) : shell_(shell) {}

  void on_ready() override { shell_.on_ready(); }
  void on_close_requested(WindowId window) override {
    // Written first, so that any report set off by the shell's handling of the request comes after
    // this line.
    trace(window, {{"event", "close-requested"}});
    shell_.on_close_requested(window);
  }
  void on_window_destroyed(WindowId window) override {
    trace(window, {{"event", "destroyed"}});
    shell_.on_window_destroyed(window);
  }
  void on_window_event(WindowId window, const platform::WindowEvent& event) override {
    trace(window, describe(event));
    shell_.on_window_event(window, event);
  }
  void on_exit() override { shell_.on_exit(); }

 private:
  // Not owned: the shell's observer has to live for as long as the native layer may call this one.
  platform::LoopObserver& shell_;
};

// The native runtime as it is, with the tracing observer put between it and
// the shell.
class TracingRuntime final : public platform::ShellRuntime {
 public:
  explicit TracingRuntime(std::unique_ptr<platform::ShellRuntime> native) : native_(std::move(native)) {}

  int run(platform::LoopObserver& observer) override {
    // The shell's observer is known only once run is called, so the tracer is built here. It is
    // kept in a member and therefore outlives the call; running again would replace it.
    tracer_.emplace(observer);
    return native_->run(*tracer_);
  }
  // From here on calls and results pass through unchanged. Arguments taken by value are moved on,
  // not copied.
  void request_exit(std::optional<int> code) override { native_->request_exit(code); }
  bool post(std::function<void()> task) override { return native_->post(std::move(task)); }
  bool on_main_thread() const override { return native_->on_main_thread(); }
  std::expected<WindowId, std::string> create_window(const platform::WindowSpec& wanted) override {
    return native_->create_window(wanted);
  }
  std::expected<platform::WebViewId, std::string> create_webview(platform::WebViewSpec wanted) override {
    return native_->create_webview(std::move(wanted));
  }
  void evaluate_script(platform::WebViewId webview, std::string script) override {
    native_->evaluate_script(webview, std::move(script));
  }
  void evaluate_bridge_script(platform::WebViewId webview, std::string script) override {
    native_->evaluate_bridge_script(webview, std::move(script));
  }
  void close_window(WindowId window) override { native_->close_window(window); }
  void set_dock_visibility(bool visible) override { native_->set_dock_visibility(visible); }
  // The native object itself is returned, so what the shell does with it no longer passes through
  // this class.
  platform::NativeWindow* window(WindowId id) override { return native_->window(id); }
  platform::NativeWebView* webview(platform::WebViewId id) override { return native_->webview(id); }
  platform::Screen& screen() override { return native_->screen(); }
  platform::DataStores& data_stores() override { return native_->data_stores(); }
  platform::UserFolders user_folders() const override { return native_->user_folders(); }

 private:
  std::unique_ptr<platform::ShellRuntime> native_;
  std::optional<TracingObserver> tracer_;
};

std::expected<app::NativeLayer, std::string> traced_native(const app::ShellConfig& config) {
  auto native = testing::gtk_test_native(config);
  // Only ownership moves into the wrapper; the native runtime stays at its address, and the other
  // fields of the layer are left alone. On failure the error is returned untouched.
  if (native) native->runtime = std::make_unique<TracingRuntime>(std::move(native->runtime));
  return native;
}

}  // namespace

int main(int argc, char** argv) {
  // The arguments include the program name in argv[0]. Settings not named here keep their
  // defaults.
  return app::launch(app::LaunchSettings{
      .entry_url = TALVENOR_ENTRY_URL_TEXT,
      .make_native = traced_native,
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
