#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/routing/webview_host.hpp"

namespace talvenor::testing {

// Web views by label, and a record of every script handed to them, without a
// display. Thread-safe, like the real registry.
class FakeWebViewHost final : public bridge::WebViewHost {
 public:
  struct Script {
    platform::WebViewId webview = 0;
    std::string text;  // as the shell wrote it, before it is guarded for its document
    platform::DocumentGeneration document = 0;  // the one it is for; 0: whichever is shown
  };

  void add(std::string label, platform::WebViewId id, std::string window_label);
  void remove(std::string_view label);
  // While set, evaluate_script fails with this text.
  void fail_evaluation(std::optional<std::string> error);

  std::vector<Script> scripts() const;
  std::vector<std::string> scripts_for(platform::WebViewId webview) const;
  void clear_scripts();

  std::optional<platform::WebViewId> find_webview(std::string_view label) const override;
  std::optional<std::string> window_label_of(std::string_view webview_label) const override;
  std::expected<void, std::string> evaluate_script(platform::WebViewId webview, std::string script) override;
  // Kept with the others, in order; the bridge's scripts are told apart by their text.
  std::expected<void, std::string> evaluate_bridge_script(platform::WebViewId webview,
                                                          std::string script) override;
  std::expected<void, std::string> deliver_to_document(platform::WebViewId webview,
                                                       platform::DocumentGeneration document,
                                                       std::string_view script) override;

 private:
  struct Record {
    platform::WebViewId id = 0;
    std::string window_label;
  };
  mutable std::mutex mutex_;  // guards everything below
  std::map<std::string, Record, std::less<>> webviews_;
  std::vector<Script> scripts_;
  std::optional<std::string> evaluation_error_;
};

}  // namespace talvenor::testing
