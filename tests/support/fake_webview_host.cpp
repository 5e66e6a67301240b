/*
 * Keeps a label-to-web-view table and a list of scripts in memory, so tests can look web views up
 * and read back what would have been run. Both script paths, evaluation and delivery to one
 * document, end in the same list in call order, and one settable error makes both fail. Each
 * public call takes the one mutex, directly or through the method it forwards to.
 */
#include "support/fake_webview_host.hpp"

#include <algorithm>
#include <utility>

namespace talvenor::testing {

void FakeWebViewHost::add(std::string label, platform::WebViewId id, std::string window_label) {
  std::scoped_lock lock(mutex_);
  // Adding a label again replaces its id and window label.
  webviews_.insert_or_assign(std::move(label), Record{id, std::move(window_label)});
}

void FakeWebViewHost::remove(std::string_view label) {
  std::scoped_lock lock(mutex_);
  // An unknown label is ignored, and scripts already recorded for the web view stay.
  if (const auto found = webviews_.find(label); found != webviews_.end()) webviews_.erase(found);
}

void FakeWebViewHost::fail_evaluation(std::optional<std::string> error) {
  std::scoped_lock lock(mutex_);
  evaluation_error_ = std::move(error);
}

std::vector<FakeWebViewHost::Script> FakeWebViewHost::scripts() const {
  std::scoped_lock lock(mutex_);
  // The copy is made under the lock, so the caller can read it while other threads add scripts.
  return scripts_;
}

std::vector<std::string> FakeWebViewHost::scripts_for(platform::WebViewId webview) const {
  std::scoped_lock lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& script : scripts_) {
    if (script.webview == webview) texts.push_back(script.text);
  }
  return texts;
}

void FakeWebViewHost::clear_scripts() {
  std::scoped_lock lock(mutex_);
  scripts_.clear();
}

std::optional<platform::WebViewId> FakeWebViewHost::find_webview(std::string_view label) const {
  std::scoped_lock lock(mutex_);
  const auto found = webviews_.find(label);
  if (found == webviews_.end()) return std::nullopt;
  return found->second.id;
}

std::optional<std::string> FakeWebViewHost::window_label_of(std::string_view webview_label) const {
  std::scoped_lock lock(mutex_);
  const auto found = webviews_.find(webview_label);
  if (found == webviews_.end()) return std::nullopt;
  return found->second.window_label;
}

std::expected<void, std::string> FakeWebViewHost::evaluate_script(platform::WebViewId webview,
                                                                  std::string script) {
  std::scoped_lock lock(mutex_);
  // The error stays in force until it is reset with nullopt, and a failed script is not recorded.
  // The id is not looked up, so a script for a web view that was never added is recorded too.
  if (evaluation_error_) return std::unexpected(*evaluation_error_);
  scripts_.push_back(Script{webview, std::move(script)});
  return {};
}

std::expected<void, std::string> FakeWebViewHost::evaluate_bridge_script(platform::WebViewId webview,
                                                                         std::string script) {
  // Takes no lock here, because evaluate_script locks the same non-recursive mutex.
  return evaluate_script(webview, std::move(script));
}

std::expected<void, std::string> FakeWebViewHost::deliver_to_document(platform::WebViewId webview,
                                                                      platform::DocumentGeneration document,
                                                                      std::string_view script) {
  std::scoped_lock lock(mutex_);
  if (evaluation_error_) return std::unexpected(*evaluation_error_);
  scripts_.push_back(Script{webview, std::string(script), document});
  return {};
}

}  // namespace talvenor::testing
