/*
 * Plays a native event loop and its windows in memory. run() hands control to a LoopObserver and
 * then empties the task queue, while creation and closing calls add to a log and update maps of
 * live fake windows and web views. An id is a position, counted from 1, in the windows or webviews
 * vector; the functions here only append to those, so closing a window does not free its id for
 * another. The mutex covers the task queue and ended_, which post() uses from other threads, but
 * not the log or the maps.
 */
#include "support/fake_runtime.hpp"

#include <algorithm>

namespace talvenor::testing {

int FakeRuntime::run(platform::LoopObserver& observer) {
  observer_ = &observer;
  log.push_back("run");
  observer.on_ready();
  if (after_ready) after_ready(*this);
  // An empty queue ends the loop just as an exit request does, so a test that never asks to exit
  // still returns. Tasks posted by running tasks get another round.
  while (!exit_requested) {
    drain();
    std::lock_guard lock(tasks_mutex_);
    if (tasks_.empty()) break;
  }
  {
    std::lock_guard lock(tasks_mutex_);
    // Set under the same lock that clears the queue: a concurrent post() either lands first and is
    // dropped unrun, or sees the flag and returns false.
    ended_ = true;
    tasks_.clear();
  }
  observer.on_exit();
  log.push_back("exit");
  return exit_code.value_or(0);
}

void FakeRuntime::request_exit(std::optional<int> code) {
  log.push_back(code ? "request_exit " + std::to_string(*code) : "request_exit");
  // The first request's code stands, as the loop ends only once.
  if (exit_requested) return;
  exit_requested = true;
  exit_code = code;
}

bool FakeRuntime::post(std::function<void()> task) {
  std::lock_guard lock(tasks_mutex_);
  if (ended_) return false;
  tasks_.push_back(std::move(task));
  return true;
}

void FakeRuntime::drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(tasks_mutex_);
    // Swapping the batch out lets tasks run with the mutex released, so a task may call post()
    // itself; what it posts waits for the next drain().
    batch.swap(tasks_);
  }
  for (auto& task : batch) task();
}

std::expected<platform::WindowId, std::string> FakeRuntime::create_window(
    const platform::WindowSpec& wanted) {
  platform::expect_main_thread(*this);
  log.push_back("create_window " + wanted.label);
  if (fail_window_creation) return std::unexpected("no display");
  windows.push_back(wanted);
  // Taken after the push, so the first window gets 1 and 0 stays free to mean that no window has
  // focus.
  const auto id = static_cast<platform::WindowId>(windows.size());
  open_windows_.push_back(id);
  native_windows_.emplace(id, std::make_unique<FakeWindow>(log, id, wanted, displays, focused_window_));
  return id;
}

std::expected<platform::WebViewId, std::string> FakeRuntime::create_webview(platform::WebViewSpec wanted) {
  platform::expect_main_thread(*this);
  log.push_back("create_webview " + wanted.label);
  const FakeWindow* window = native_window(wanted.window);
  if (!window) return std::unexpected("failed to create window");
  // Taken before the push, hence the + 1: with one web view on record the next gets 2.
  const auto id = static_cast<platform::WebViewId>(webviews.size() + 1);
  webviews.push_back({std::move(wanted), id});
  native_webviews_.emplace(id, std::make_unique<FakeWebView>(log, id, *window));
  return id;
}

void FakeRuntime::evaluate_script(platform::WebViewId webview, std::string script) {
  platform::expect_main_thread(*this);
  // A gone web view has no page to run it in.
  if (!native_webview(webview)) return;
  scripts.emplace_back(webview, std::move(script));
}

void FakeRuntime::evaluate_bridge_script(platform::WebViewId webview, std::string script) {
  evaluate_script(webview, std::move(script));
}

void FakeRuntime::close_window(platform::WindowId window) {
  platform::expect_main_thread(*this);
  log.push_back("close_window " + std::to_string(window));
  auto open = std::find(open_windows_.begin(), open_windows_.end(), window);
  // A repeated close is logged but goes no further, so children that are already gone, whose specs
  // stay in windows, end the recursion here.
  if (open == open_windows_.end()) return;
  open_windows_.erase(open);
  native_windows_.erase(window);
  if (focused_window_ == window) focused_window_ = 0;
  // The window's web views go with it.
  for (const auto& made : webviews) {
    if (made.wanted.window == window) native_webviews_.erase(made.id);
  }
  if (observer_) observer_->on_window_destroyed(window);
  // So do the windows that belong to it.
  for (const auto& spec : windows) {
    // A spec carries no id, so it is worked out from the element's position: index 2 gives window
    // 3.
    const auto child = static_cast<platform::WindowId>(&spec - windows.data() + 1);
    if (spec.parent == window) close_window(child);
  }
}

FakeWindow* FakeRuntime::native_window(platform::WindowId id) {
  const auto found = native_windows_.find(id);
  return found == native_windows_.end() ? nullptr : found->second.get();
}

FakeWebView* FakeRuntime::native_webview(platform::WebViewId id) {
  const auto found = native_webviews_.find(id);
  return found == native_webviews_.end() || found->second->closed ? nullptr : found->second.get();
}

void FakeRuntime::set_dock_visibility(bool visible) {
  log.push_back(visible ? "dock shown" : "dock hidden");
  // The nearest thing to a Dock icon on a desktop is each window's task bar entry.
  for (auto& [id, window] : native_windows_) window->skips_taskbar = !visible;
}

std::expected<void, std::string> FakeRuntime::show_app_menu(const std::shared_ptr<presentation::MenuRoot>&) {
  log.push_back("show_app_menu");
  return {};
}

void FakeRuntime::user_closes(platform::WindowId window) {
  if (observer_) observer_->on_close_requested(window);
}

void FakeRuntime::report(platform::WindowId window, const platform::WindowEvent& event) {
  if (observer_) observer_->on_window_event(window, event);
}

}  // namespace talvenor::testing
