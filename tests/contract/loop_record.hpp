#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell_runtime.hpp"

namespace talvenor::contract {

// The loop's observer in a case: it writes down what the loop told it, as
// "ready", "close-requested ID", "destroyed ID" and "exit", and lets the case
// act on ready and on a destruction as the shell would.
class LoopRecord final : public platform::LoopObserver {
 public:
  std::function<void()> ready;
  std::function<void(platform::WindowId)> destroyed;

  void on_ready() override {
    heard.push_back("ready");
    if (ready) ready();
  }
  void on_close_requested(platform::WindowId window) override {
    heard.push_back("close-requested " + std::to_string(window));
  }
  void on_window_destroyed(platform::WindowId window) override {
    heard.push_back("destroyed " + std::to_string(window));
    if (destroyed) destroyed(window);
  }
  void on_window_event(platform::WindowId window, const platform::WindowEvent& event) override {
    events.emplace_back(window, event);
  }
  void on_exit() override { heard.push_back("exit"); }

  bool has_heard(const std::string& what) const { return std::ranges::count(heard, what) > 0; }
  long times_heard(const std::string& what) const { return std::ranges::count(heard, what); }

  std::vector<std::string> heard;
  std::vector<std::pair<platform::WindowId, platform::WindowEvent>> events;
};

}  // namespace talvenor::contract
