#pragma once

#include <expected>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/routing/webview_host.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::commands {

// A live window as the application registered it.
struct WindowRecord {
  platform::WindowId id = 0;
  std::string label;
};

// A live web view as the application registered it.
struct WebViewRecord {
  platform::WebViewId id = 0;
  std::string label;
  std::string window_label;
  platform::WindowId window = 0;
};

// The live windows and web views by label. Only the main thread adds and
// removes, and it checks and takes a label in one step, so two creations of
// one label cannot both succeed. Lookups are safe on any thread: command
// threads resolve labels while the main thread changes the tables, so one
// small lock guards them, held for one lookup or change.
class WindowRegistry final : public bridge::WebViewHost {
 public:
  explicit WindowRegistry(platform::ShellRuntime& runtime) : runtime_(runtime) {}

  // Main thread. Fail with "a window with label `L` already exists" or "a
  // webview with label `L` already exists" when the label is taken.
  std::expected<void, std::string> add_window(WindowRecord record);
  std::expected<void, std::string> add_webview(WebViewRecord record);
  // Main thread. What was registered for the window: the window itself (if it
  // was registered) and the web views it held.
  struct Removed {
    std::optional<WindowRecord> window;
    std::vector<WebViewRecord> webviews;
  };
  Removed remove_window(platform::WindowId window);
  void remove_webview(platform::WebViewId webview);

  // The texts a taken label is refused with.
  static std::string window_taken_text(std::string_view label);
  static std::string webview_taken_text(std::string_view label);

  std::optional<WindowRecord> window(std::string_view label) const;
  std::optional<WindowRecord> window(platform::WindowId id) const;
  std::optional<WebViewRecord> webview(std::string_view label) const;
  // Oldest first.
  std::vector<WindowRecord> windows() const;
  std::vector<WebViewRecord> webviews() const;
  std::vector<WebViewRecord> webviews_in(platform::WindowId window) const;
  std::size_t window_count() const;

  // bridge::WebViewHost
  std::optional<platform::WebViewId> find_webview(std::string_view label) const override;
  std::optional<std::string> window_label_of(std::string_view webview_label) const override;
  std::expected<void, std::string> evaluate_script(platform::WebViewId webview, std::string script) override;
  std::expected<void, std::string> evaluate_bridge_script(platform::WebViewId webview,
                                                          std::string script) override;

 private:
  // A script handed over by a command running at its dispatch goes to the
  // engine at once (see DispatchScope); any other is queued for the main thread.
  bool hands_over_at_once() const;

  platform::ShellRuntime& runtime_;
  mutable std::mutex records_mutex_;  // guards windows_ and webviews_
  std::map<std::string, WindowRecord, std::less<>> windows_;
  std::map<std::string, WebViewRecord, std::less<>> webviews_;
};

}  // namespace talvenor::commands
