#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// What the bridge needs from the application's web view registry. Safe to
// call from any thread.
class WebViewHost {
 public:
  virtual ~WebViewHost() = default;

  // The live web view registered under this label.
  virtual std::optional<platform::WebViewId> find_webview(std::string_view label) const = 0;
  // The label of the window holding the web view registered under this label.
  virtual std::optional<std::string> window_label_of(std::string_view webview_label) const = 0;
  // Queues the script for evaluation on the main thread and returns without
  // waiting for it. Fails with the runtime's error when the script cannot be
  // handed over because the loop has ended; a script whose web view is gone by
  // the time it runs is dropped, as the page it was for is.
  virtual std::expected<void, std::string> evaluate_script(platform::WebViewId webview,
                                                           std::string script) = 0;
};

}  // namespace talvenor::bridge
