#pragma once

#include <initializer_list>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "commands/events/event_bus.hpp"

namespace talvenor::testing {

// Records "NAME PAYLOAD" for each emission of the named events that a native
// handler for any target hears.
class EventRecorder {
 public:
  void listen(commands::EventBus& bus, std::initializer_list<std::string_view> names) {
    for (const auto name : names) {
      bus.listen_native(std::string(name), commands::EmitTarget::any(),
                        [this, name = std::string(name)](commands::ListenerId, std::string_view payload) {
                          std::lock_guard lock(mutex_);
                          heard_.push_back(name + " " + std::string(payload));
                        });
    }
  }

  std::vector<std::string> heard() const {
    std::lock_guard lock(mutex_);
    return heard_;
  }

 private:
  mutable std::mutex mutex_;  // guards heard_
  std::vector<std::string> heard_;
};

}  // namespace talvenor::testing
