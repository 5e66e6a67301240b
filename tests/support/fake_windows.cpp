/*
 * Opens window and web view pairs on the fake runtime and enters them in a real WindowRegistry,
 * while requests to create or close are written to a list for tests to read. Closing a web view is
 * the one request that also changes the registry.
 */
#include "support/fake_windows.hpp"

#include "platform/main_thread_call.hpp"

namespace talvenor::testing {

platform::WindowId FakeWindows::open(const std::string& label) {
  const platform::WindowId window = runtime_.open_window(label);
  platform::WebViewSpec spec;
  // The window has to be made first, because create_webview looks it up by this id and fails
  // without it.
  spec.window = window;
  spec.label = label;
  const platform::WebViewId webview = *runtime_.create_webview(std::move(spec));
  (void)registry_.add_window({.id = window, .label = label});
  (void)registry_.add_webview({.id = webview, .label = label, .window_label = label, .window = window});
  return window;
}

void FakeWindows::note(std::string what) {
  std::lock_guard lock(requests_mutex_);
  requests_.push_back(std::move(what));
}

std::vector<std::string> FakeWindows::requests() const {
  std::lock_guard lock(requests_mutex_);
  return requests_;
}

commands::WindowServices FakeWindows::services() {
  return {.runtime = runtime_, .resources = resources_, .registry = registry_, .control = *this};
}

commands::Creation FakeWindows::creation(std::string_view kind, const nlohmann::json& options) {
  // Noted before the refusal is checked, so refused requests are listed too. Success makes no
  // window.
  note(std::string(kind) + " " + options.dump());
  if (refusal) return std::unexpected(*refusal);
  return {};
}

commands::Creation FakeWindows::create_window(const nlohmann::json& options) {
  return creation("create_window", options);
}

commands::Creation FakeWindows::create_webview_window(const nlohmann::json& options) {
  return creation("create_webview_window", options);
}

void FakeWindows::request_close(platform::WindowId window) {
  note("close_requested " + std::to_string(window));
}

std::expected<void, std::string> FakeWindows::close_webview(const commands::WebViewRecord& webview) {
  note("close_webview " + webview.label);
  // Off the main thread, get() blocks until the loop has run the removal, so the test must keep
  // draining the runtime meanwhile.
  return platform::call_on_main(runtime_, [this, id = webview.id] { registry_.remove_webview(id); }).get();
}

}  // namespace talvenor::testing
