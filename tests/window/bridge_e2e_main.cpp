// The e2e program with the test command family and the access tables that
// grant it to the application's own pages, for the window tests of calls
// that succeed and of channels.
//
// The launch settings give an added family no handle on the application's
// web views, so this program keeps its own: a runtime wrapper records each
// web view it creates under its label, and the family's channels evaluate
// their scripts through it. Channel messages too large to go inline are
// queued here, where the page's fetch of them cannot find them; only inline
// messages and the end marker can be driven through this program.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/launch.hpp"
#include "bridge/channel_payload_queue.hpp"
#include "bridge/webview_host.hpp"
#include "platform/gtk/gtk_shell_runtime.hpp"
#include "support/test_family.hpp"

namespace {

using namespace talvenor;

// The web views the runtime below has created, by label.
class RecordedWebViews final : public bridge::WebViewHost {
 public:
  void attach(platform::ShellRuntime& runtime) { runtime_ = &runtime; }
  void record(std::string label, platform::WebViewId webview) {
    const std::lock_guard lock(mutex_);
    webviews_.insert_or_assign(std::move(label), webview);
  }

  std::optional<platform::WebViewId> find_webview(std::string_view label) const override {
    const std::lock_guard lock(mutex_);
    const auto found = webviews_.find(label);
    if (found == webviews_.end()) return std::nullopt;
    return found->second;
  }
  std::optional<std::string> window_label_of(std::string_view webview_label) const override {
    // Every web view of this program is its window's only one, under the same label.
    if (!find_webview(webview_label)) return std::nullopt;
    return std::string(webview_label);
  }
  std::expected<void, std::string> evaluate_script(platform::WebViewId webview, std::string script) override {
    if (runtime_ == nullptr) return std::unexpected(std::string("no runtime"));
    platform::ShellRuntime* runtime = runtime_;
    if (runtime->on_main_thread()) {
      runtime->evaluate_script(webview, std::move(script));
      return {};
    }
    if (!runtime->post([runtime, webview, script = std::move(script)]() mutable {
          runtime->evaluate_script(webview, std::move(script));
        })) {
      return std::unexpected(std::string("the event loop has ended"));
    }
    return {};
  }

 private:
  platform::ShellRuntime* runtime_ = nullptr;
  mutable std::mutex mutex_;  // guards webviews_
  std::map<std::string, platform::WebViewId, std::less<>> webviews_;
};

// Passes every operation to the real runtime, recording each new web view.
class RecordingRuntime final : public platform::ShellRuntime {
 public:
  RecordingRuntime(std::unique_ptr<platform::ShellRuntime> inner, RecordedWebViews& webviews)
      : inner_(std::move(inner)), webviews_(&webviews) {}

  int run(platform::LoopObserver& observer) override { return inner_->run(observer); }
  void request_exit(std::optional<int> code) override { inner_->request_exit(code); }
  bool post(std::function<void()> task) override { return inner_->post(std::move(task)); }
  bool on_main_thread() const override { return inner_->on_main_thread(); }
  std::expected<platform::WindowId, std::string> create_window(const platform::WindowSpec& wanted) override {
    return inner_->create_window(wanted);
  }
  std::expected<platform::WebViewId, std::string> create_webview(platform::WebViewSpec wanted) override {
    std::string label = wanted.label;
    auto created = inner_->create_webview(std::move(wanted));
    if (created) webviews_->record(std::move(label), *created);
    return created;
  }
  void evaluate_script(platform::WebViewId webview, std::string script) override {
    inner_->evaluate_script(webview, std::move(script));
  }
  void close_window(platform::WindowId window) override { inner_->close_window(window); }
  void set_dock_visibility(bool visible) override { inner_->set_dock_visibility(visible); }

 private:
  std::unique_ptr<platform::ShellRuntime> inner_;
  RecordedWebViews* webviews_;
};

}  // namespace

int main(int argc, char** argv) {
  RecordedWebViews webviews;
  bridge::ChannelPayloadQueue payloads;
  testing::InlineSpawner spawner;
  auto family = std::make_shared<testing::TestFamily>(spawner, webviews, payloads);
  return app::launch(app::LaunchSettings{
      .entry_url = TALVENOR_ENTRY_URL_TEXT,
      .make_native =
          [&webviews](const app::ShellConfig& config) -> std::expected<app::NativeLayer, std::string> {
        auto native = platform::gtk::create_gtk_native({.application_id = config.identity.identifier});
        if (!native) return std::unexpected(native.error());
        auto runtime = std::make_unique<RecordingRuntime>(std::move(native->runtime), webviews);
        webviews.attach(*runtime);
        return app::NativeLayer{std::move(runtime), native->menu_bar, native->web_engine_present};
      },
      .access_tables = testing::test_access_tables,
      .extra_families = {family},
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
