// The e2e program with one addition for the window tests: every drag event a
// web view hands to the shell is also written on standard error, one line
// each, as "drag-event " + {"event":NAME,"payload":PAYLOAD}. No page can
// listen to these events in this program, so the tests read them here, at
// the seam between the platform and the shell, without changing either.
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/launch.hpp"
#include "platform/gtk/gtk_shell_runtime.hpp"
#include "presentation/drag_event.hpp"

namespace {

using namespace talvenor;

void trace(const presentation::DragEvent& event) {
  auto payload = presentation::drag_event_payload(event);
  const nlohmann::json line = {
      {"event", presentation::drag_event_name(event.phase)},
      {"payload", payload ? *payload : nlohmann::json(payload.error())},
  };
  std::fprintf(stderr, "drag-event %s\n", line.dump().c_str());
  std::fflush(stderr);
}

// Passes every operation to the real runtime, wrapping the drag handler of
// each new web view.
class DragTracingRuntime final : public platform::ShellRuntime {
 public:
  explicit DragTracingRuntime(std::unique_ptr<platform::ShellRuntime> inner) : inner_(std::move(inner)) {}

  int run(platform::LoopObserver& observer) override { return inner_->run(observer); }
  void request_exit(std::optional<int> code) override { inner_->request_exit(code); }
  bool post(std::function<void()> task) override { return inner_->post(std::move(task)); }
  bool on_main_thread() const override { return inner_->on_main_thread(); }
  std::expected<platform::WindowId, std::string> create_window(const platform::WindowSpec& wanted) override {
    return inner_->create_window(wanted);
  }
  std::expected<platform::WebViewId, std::string> create_webview(platform::WebViewSpec wanted) override {
    wanted.drag_handler = [handler = std::move(wanted.drag_handler)](presentation::DragEvent event) {
      trace(event);
      if (handler) handler(std::move(event));
    };
    return inner_->create_webview(std::move(wanted));
  }
  void evaluate_script(platform::WebViewId webview, std::string script) override {
    inner_->evaluate_script(webview, std::move(script));
  }
  void close_window(platform::WindowId window) override { inner_->close_window(window); }
  void set_dock_visibility(bool visible) override { inner_->set_dock_visibility(visible); }

 private:
  std::unique_ptr<platform::ShellRuntime> inner_;
};

}  // namespace

int main(int argc, char** argv) {
  return app::launch(app::LaunchSettings{
      .entry_url = TALVENOR_ENTRY_URL_TEXT,
      .make_native = [](const app::ShellConfig& config) -> std::expected<app::NativeLayer, std::string> {
        auto native = platform::gtk::create_gtk_native({.application_id = config.identity.identifier});
        if (!native) return std::unexpected(native.error());
        return app::NativeLayer{std::make_unique<DragTracingRuntime>(std::move(native->runtime)),
                                native->menu_bar, native->web_engine_present};
      },
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
