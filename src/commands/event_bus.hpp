#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace talvenor::commands {

using ListenerId = std::uint32_t;

// Named events with JSON payloads. Native listeners hear every event; page
// listeners are reached through the event family.
class EventBus {
 public:
  using Listener = std::function<void(std::string_view event, const nlohmann::json& payload)>;

  ListenerId listen_all(Listener listener);
  void unlisten(ListenerId id);
  void emit(std::string_view event, const nlohmann::json& payload);

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  std::mutex listeners_mutex_;  // guards listeners_ and next_id_
  std::vector<Entry> listeners_;
  ListenerId next_id_ = 1;
};

}  // namespace talvenor::commands
