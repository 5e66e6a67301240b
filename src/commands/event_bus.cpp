#include "commands/event_bus.hpp"

#include <algorithm>

namespace talvenor::commands {

ListenerId EventBus::listen_all(Listener listener) {
  std::lock_guard lock(listeners_mutex_);
  const ListenerId id = next_id_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void EventBus::unlisten(ListenerId id) {
  std::lock_guard lock(listeners_mutex_);
  std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

void EventBus::emit(std::string_view event, const nlohmann::json& payload) {
  std::vector<Entry> snapshot;
  {
    // Listeners run outside the lock so that they may listen or emit in turn.
    std::lock_guard lock(listeners_mutex_);
    snapshot = listeners_;
  }
  for (const auto& entry : snapshot) entry.listener(event, payload);
}

}  // namespace talvenor::commands
