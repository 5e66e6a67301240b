#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell_runtime.hpp"
#include "presentation/menu_bar_host.hpp"

namespace talvenor::testing {

// A display-free ShellRuntime: it keeps what the shell asked of it in a log
// and plays the event loop by draining posted tasks.
class FakeRuntime final : public platform::ShellRuntime, public presentation::MenuBarHost {
 public:
  struct WebView {
    platform::WebViewSpec wanted;
    platform::WebViewId id;
  };

  int run(platform::LoopObserver& observer) override;
  void request_exit(std::optional<int> code) override;
  bool post(std::function<void()> task) override;
  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }
  std::expected<platform::WindowId, std::string> create_window(const platform::WindowSpec& wanted) override;
  std::expected<platform::WebViewId, std::string> create_webview(platform::WebViewSpec wanted) override;
  void evaluate_script(platform::WebViewId webview, std::string script) override;
  void close_window(platform::WindowId window) override;
  void set_dock_visibility(bool visible) override;

  std::expected<void, std::string> show_app_menu(const std::shared_ptr<presentation::MenuRoot>& menu) override;
  void set_windows_menu(const std::shared_ptr<presentation::MenuGroup>&) override {}
  void set_help_menu(const std::shared_ptr<presentation::MenuGroup>&) override {}
  void set_click_handler(std::function<void(presentation::MenuEntry&)> handler) override {
    click_handler = std::move(handler);
  }

  // Plays the user asking the window manager to close a window.
  void user_closes(platform::WindowId window);
  // Plays the native window reporting a change.
  void report(platform::WindowId window, const platform::WindowEvent& event);
  // Runs whatever is queued, as the loop would between events.
  void drain();

  std::vector<std::string> log;
  std::vector<platform::WindowSpec> windows;
  std::vector<WebView> webviews;
  std::vector<std::pair<platform::WebViewId, std::string>> scripts;
  bool fail_window_creation = false;
  // What the shell asked to hear about menu clicks.
  std::function<void(presentation::MenuEntry&)> click_handler;
  std::size_t queued() {
    std::lock_guard lock(tasks_mutex_);
    return tasks_.size();
  }
  std::optional<int> exit_code;
  bool exit_requested = false;
  // Runs once the loop is ready, before it starts draining (user actions).
  std::function<void(FakeRuntime&)> after_ready;

 private:
  std::thread::id main_thread_ = std::this_thread::get_id();
  platform::LoopObserver* observer_ = nullptr;
  std::mutex tasks_mutex_;
  std::deque<std::function<void()>> tasks_;
  bool ended_ = false;
  std::vector<platform::WindowId> open_windows_;
};

}  // namespace talvenor::testing
