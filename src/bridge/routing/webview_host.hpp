#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/scripts/page_document.hpp"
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
  // Queues the script for evaluation on the main thread (or, on the main
  // thread, may hand it to the engine at once) and returns without waiting
  // for it. Fails with the runtime's error when the script cannot be
  // handed over because the loop has ended; a script whose web view is gone by
  // the time it runs is dropped, as the page it was for is.
  virtual std::expected<void, std::string> evaluate_script(platform::WebViewId webview,
                                                           std::string script) = 0;
  // The same, in the bridge's script world of the document the web view
  // shows when the script runs.
  virtual std::expected<void, std::string> evaluate_bridge_script(platform::WebViewId webview,
                                                                  std::string script) = 0;

  // Hands the script to one document of the web view: it runs in the
  // bridge's world, and only if that document is still the one shown.
  virtual std::expected<void, std::string> deliver_to_document(platform::WebViewId webview,
                                                               DocumentGeneration document,
                                                               std::string_view script) {
    return evaluate_bridge_script(webview, for_document(document, script));
  }
};

}  // namespace talvenor::bridge
