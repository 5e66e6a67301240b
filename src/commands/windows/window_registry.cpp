#include "commands/windows/window_registry.hpp"

#include <algorithm>
#include <utility>

#include "commands/dispatch_scope.hpp"
#include "platform/main_thread_call.hpp"
#include "platform/thread_rules.hpp"

namespace talvenor::commands {
namespace {

// Ids grow with each creation, so they give the creation order.
template <class Record>
std::vector<Record> oldest_first(std::vector<Record> records) {
  std::ranges::sort(records, {}, &Record::id);
  return records;
}

}  // namespace

std::string WindowRegistry::window_taken_text(std::string_view label) {
  return "a window with label `" + std::string(label) + "` already exists";
}

std::string WindowRegistry::webview_taken_text(std::string_view label) {
  return "a webview with label `" + std::string(label) + "` already exists";
}

std::expected<void, std::string> WindowRegistry::add_window(WindowRecord record) {
  platform::expect_main_thread(runtime_);
  std::lock_guard lock(records_mutex_);
  const std::string label = record.label;
  if (!windows_.try_emplace(label, std::move(record)).second)
    return std::unexpected(window_taken_text(label));
  return {};
}

std::expected<void, std::string> WindowRegistry::add_webview(WebViewRecord record) {
  platform::expect_main_thread(runtime_);
  std::lock_guard lock(records_mutex_);
  const std::string label = record.label;
  if (!webviews_.try_emplace(label, std::move(record)).second)
    return std::unexpected(webview_taken_text(label));
  return {};
}

WindowRegistry::Removed WindowRegistry::remove_window(platform::WindowId window) {
  platform::expect_main_thread(runtime_);
  Removed removed;
  std::lock_guard lock(records_mutex_);
  if (auto found = std::ranges::find(windows_, window, [](const auto& entry) { return entry.second.id; });
      found != windows_.end()) {
    removed.window = std::move(found->second);
    windows_.erase(found);
  }
  for (auto it = webviews_.begin(); it != webviews_.end();) {
    if (it->second.window == window) {
      removed.webviews.push_back(std::move(it->second));
      it = webviews_.erase(it);
    } else {
      ++it;
    }
  }
  removed.webviews = oldest_first(std::move(removed.webviews));
  return removed;
}

void WindowRegistry::remove_webview(platform::WebViewId webview) {
  platform::expect_main_thread(runtime_);
  std::lock_guard lock(records_mutex_);
  std::erase_if(webviews_, [webview](const auto& entry) { return entry.second.id == webview; });
}

std::optional<WindowRecord> WindowRegistry::window(std::string_view label) const {
  std::lock_guard lock(records_mutex_);
  const auto found = windows_.find(label);
  if (found == windows_.end()) return std::nullopt;
  return found->second;
}

std::optional<WindowRecord> WindowRegistry::window(platform::WindowId id) const {
  std::lock_guard lock(records_mutex_);
  const auto found = std::ranges::find(windows_, id, [](const auto& entry) { return entry.second.id; });
  if (found == windows_.end()) return std::nullopt;
  return found->second;
}

std::optional<WebViewRecord> WindowRegistry::webview(std::string_view label) const {
  std::lock_guard lock(records_mutex_);
  const auto found = webviews_.find(label);
  if (found == webviews_.end()) return std::nullopt;
  return found->second;
}

std::vector<WindowRecord> WindowRegistry::windows() const {
  std::vector<WindowRecord> all;
  {
    std::lock_guard lock(records_mutex_);
    for (const auto& [label, record] : windows_) all.push_back(record);
  }
  return oldest_first(std::move(all));
}

std::vector<WebViewRecord> WindowRegistry::webviews() const {
  std::vector<WebViewRecord> all;
  {
    std::lock_guard lock(records_mutex_);
    for (const auto& [label, record] : webviews_) all.push_back(record);
  }
  return oldest_first(std::move(all));
}

std::vector<WebViewRecord> WindowRegistry::webviews_in(platform::WindowId window) const {
  std::vector<WebViewRecord> found;
  {
    std::lock_guard lock(records_mutex_);
    for (const auto& [label, record] : webviews_) {
      if (record.window == window) found.push_back(record);
    }
  }
  return oldest_first(std::move(found));
}

std::size_t WindowRegistry::window_count() const {
  std::lock_guard lock(records_mutex_);
  return windows_.size();
}

std::optional<platform::WebViewId> WindowRegistry::find_webview(std::string_view label) const {
  return webview(label).transform([](const WebViewRecord& record) { return record.id; });
}

std::optional<std::string> WindowRegistry::window_label_of(std::string_view webview_label) const {
  return webview(webview_label).transform([](WebViewRecord record) {
    return std::move(record.window_label);
  });
}

bool WindowRegistry::hands_over_at_once() const {
  return DispatchScope::active() && runtime_.on_main_thread();
}

std::expected<void, std::string> WindowRegistry::evaluate_script(platform::WebViewId webview,
                                                                 std::string script) {
  if (hands_over_at_once()) {
    runtime_.evaluate_script(webview, std::move(script));
    return {};
  }
  const bool posted = runtime_.post([this, webview, script = std::move(script)]() mutable {
    runtime_.evaluate_script(webview, std::move(script));
  });
  if (!posted) return std::unexpected(std::string(platform::loop_ended_error));
  return {};
}

std::expected<void, std::string> WindowRegistry::evaluate_bridge_script(platform::WebViewId webview,
                                                                        std::string script) {
  if (hands_over_at_once()) {
    runtime_.evaluate_bridge_script(webview, std::move(script));
    return {};
  }
  const bool posted = runtime_.post([this, webview, script = std::move(script)]() mutable {
    runtime_.evaluate_bridge_script(webview, std::move(script));
  });
  if (!posted) return std::unexpected(std::string(platform::loop_ended_error));
  return {};
}

}  // namespace talvenor::commands
