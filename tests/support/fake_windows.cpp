#include "support/fake_windows.hpp"

#include <algorithm>

namespace talvenor::testing {

platform::WindowId FakeWindows::open(const std::string& label) {
  const platform::WindowId window = runtime_.open_window(label);
  platform::WebViewSpec spec;
  spec.window = window;
  spec.label = label;
  const platform::WebViewId webview = *runtime_.create_webview(std::move(spec));
  std::lock_guard lock(mutex_);
  windows_[label] = window;
  webviews_.push_back({.id = webview, .label = label, .window_label = label, .window = window});
  return window;
}

void FakeWindows::note(std::string what) {
  std::lock_guard lock(mutex_);
  requests_.push_back(std::move(what));
}

std::vector<std::string> FakeWindows::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

commands::WindowServices FakeWindows::services() {
  const auto create = [this](std::string_view kind) {
    return [this, kind](const nlohmann::json& options) -> commands::Creation {
      note(std::string(kind) + " " + options.dump());
      if (refusal) return std::unexpected(*refusal);
      return {};
    };
  };
  return {
      .runtime = runtime_,
      .resources = resources_,
      .find_window = [this](std::string_view label) -> std::optional<platform::WindowId> {
        std::lock_guard lock(mutex_);
        const auto found = windows_.find(label);
        if (found == windows_.end()) return std::nullopt;
        return found->second;
      },
      .window_labels =
          [this] {
            std::lock_guard lock(mutex_);
            std::vector<std::pair<platform::WindowId, std::string>> open(windows_.size());
            std::ranges::transform(windows_, open.begin(), [](const auto& w) {
              return std::pair{w.second, w.first};
            });
            std::ranges::sort(open);
            std::vector<std::string> labels;
            for (auto& [id, label] : open) labels.push_back(label);
            return labels;
          },
      .request_close =
          [this](platform::WindowId window) { note("close_requested " + std::to_string(window)); },
      .create_window = create("create_window"),
      .create_webview_window = create("create_webview_window"),
      .webviews =
          [this] {
            std::lock_guard lock(mutex_);
            return webviews_;
          },
      .find_webview = [this](std::string_view label) -> std::optional<commands::WebViewRecord> {
        std::lock_guard lock(mutex_);
        const auto found = std::ranges::find(webviews_, label, &commands::WebViewRecord::label);
        if (found == webviews_.end()) return std::nullopt;
        return *found;
      },
      .close_webview = [this](const commands::WebViewRecord& webview) -> std::expected<void, std::string> {
        note("close_webview " + webview.label);
        std::lock_guard lock(mutex_);
        std::erase_if(webviews_, [&](const commands::WebViewRecord& w) { return w.id == webview.id; });
        return {};
      },
  };
}

}  // namespace talvenor::testing
