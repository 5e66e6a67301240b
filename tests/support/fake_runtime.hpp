#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/shell_runtime.hpp"
#include "platform/thread_rules.hpp"
#include "presentation/menus/menu_bar_host.hpp"
#include "support/fake_native.hpp"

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
  // Kept with the others, in order; the bridge's scripts are told apart by their text.
  void evaluate_bridge_script(platform::WebViewId webview, std::string script) override;
  void close_window(platform::WindowId window) override;
  void set_dock_visibility(bool visible) override;
  // As the real runtime does, handles are handed out on the main thread only.
  platform::NativeWindow* window(platform::WindowId id) override {
    platform::expect_main_thread(*this);
    return native_window(id);
  }
  platform::NativeWebView* webview(platform::WebViewId id) override {
    platform::expect_main_thread(*this);
    return native_webview(id);
  }
  platform::Screen& screen() override { return displays; }
  platform::DataStores& data_stores() override { return stores; }
  platform::UserFolders user_folders() const override { return folders; }

  std::expected<void, std::string> show_app_menu(
      const std::shared_ptr<presentation::MenuRoot>& menu) override;
  void set_windows_menu(const std::shared_ptr<presentation::MenuGroup>& group) override {
    windows_menu = group;
  }
  void set_help_menu(const std::shared_ptr<presentation::MenuGroup>& group) override { help_menu = group; }
  std::shared_ptr<presentation::MenuGroup> windows_menu;
  std::shared_ptr<presentation::MenuGroup> help_menu;
  std::expected<void, std::string> show_window_menu(
      platform::WindowId window, const std::shared_ptr<presentation::MenuRoot>& menu) override {
    window_menus[window] = menu;
    return {};
  }
  std::expected<void, std::string> popup(platform::WindowId window,
                                         const std::shared_ptr<presentation::MenuContainer>& menu,
                                         std::optional<presentation::PopupPosition> at) override {
    popups.push_back({window, menu, at});
    return {};
  }
  struct Popup {
    platform::WindowId window;
    std::shared_ptr<presentation::MenuContainer> menu;
    std::optional<presentation::PopupPosition> at;
  };
  std::vector<Popup> popups;
  std::map<platform::WindowId, std::shared_ptr<presentation::MenuRoot>> window_menus;
  void set_click_handler(std::function<void(presentation::MenuEntry&)> handler) override {
    click_handler = std::move(handler);
  }

  // An 800 x 600 window made from a default spec but for its label.
  platform::WindowId open_window(std::string label) {
    platform::WindowSpec spec;
    spec.label = std::move(label);
    spec.inner_size = {800, 600};
    return *create_window(spec);
  }
  // Plays the user asking the window manager to close a window.
  void user_closes(platform::WindowId window);
  // Plays the native window reporting a change.
  void report(platform::WindowId window, const platform::WindowEvent& event);
  // Runs whatever is queued, as the loop would between events.
  void drain();

  // The live native window or web view as the fake keeps it; null when gone
  // (a closed web view is gone).
  FakeWindow* native_window(platform::WindowId id);
  FakeWebView* native_webview(platform::WebViewId id);

  class Stores final : public platform::DataStores {
   public:
    std::vector<platform::DataStoreIdentifier> identifiers_in_use() const override { return in_use; }
    std::expected<void, std::string> remove(const platform::DataStoreIdentifier& identifier) override {
      if (std::ranges::find(in_use, identifier) != in_use.end())
        return std::unexpected(std::string("runtime error: the data store is in use"));
      removed.push_back(identifier);
      return {};
    }
    std::vector<platform::DataStoreIdentifier> in_use;
    std::vector<platform::DataStoreIdentifier> removed;
  };

  std::vector<std::string> log;
  Stores stores;
  FakeScreen displays;
  platform::UserFolders folders;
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
  platform::WindowId focused_window_ = 0;
  std::map<platform::WindowId, std::unique_ptr<FakeWindow>> native_windows_;
  std::map<platform::WebViewId, std::unique_ptr<FakeWebView>> native_webviews_;
};

}  // namespace talvenor::testing
