#include "commands/events/event_bus.hpp"

#include <utility>
#include <vector>

#include "commands/events/event_name.hpp"
#include "commands/events/event_scripts.hpp"

namespace talvenor::commands {
namespace {

// Never throws: text that is not UTF-8 is written with U+FFFD.
std::string compact(const Payload& payload) {
  return payload.dump(-1, ' ', false, Payload::error_handler_t::replace);
}

}  // namespace

std::expected<ListenerId, std::string> EventBus::listen(std::string_view webview_label,
                                                        platform::WebViewId webview,
                                                        platform::DocumentGeneration document,
                                                        std::string_view event, const EmitTarget& target,
                                                        bridge::CallbackId handler) {
  const ListenerId id = next_id();
  auto script = listen_script(event, id, target, handler);
  if (!script) return std::unexpected(std::move(script).error());
  // The listener table deliveries read is in the bridge's world of the
  // calling document: a document that took its place has a table of its own.
  if (auto handed = webviews_.deliver_to_document(webview, document, *script); !handed) {
    return std::unexpected(std::move(handed).error());
  }
  std::lock_guard lock(page_listeners_mutex_);
  auto by_event = page_listeners_.find(webview_label);
  if (by_event == page_listeners_.end())
    by_event = page_listeners_.try_emplace(std::string(webview_label)).first;
  auto listeners = by_event->second.find(event);
  if (listeners == by_event->second.end()) listeners = by_event->second.try_emplace(std::string(event)).first;
  listeners->second.insert(PageListener{target, id});
  return id;
}

void EventBus::unlisten(std::string_view webview_label, std::string_view event, ListenerId id) {
  std::lock_guard lock(page_listeners_mutex_);
  const auto by_event = page_listeners_.find(webview_label);
  if (by_event == page_listeners_.end()) return;
  const auto listeners = by_event->second.find(event);
  if (listeners == by_event->second.end()) return;
  std::erase_if(listeners->second, [id](const PageListener& listener) { return listener.id == id; });
  if (listeners->second.empty()) by_event->second.erase(listeners);
}

void EventBus::drop_page_listeners(std::string_view webview_label) {
  std::lock_guard lock(page_listeners_mutex_);
  if (const auto found = page_listeners_.find(webview_label); found != page_listeners_.end()) {
    page_listeners_.erase(found);
  }
}

bool EventBus::has_page_listener(std::string_view event, const TargetFilter& pick) const {
  std::lock_guard lock(page_listeners_mutex_);
  for (const auto& [label, by_event] : page_listeners_) {
    const auto listeners = by_event.find(event);
    if (listeners == by_event.end()) continue;
    for (const auto& listener : listeners->second) {
      if (pick(listener.target)) return true;
    }
  }
  return false;
}

ListenerId EventBus::listen_native(std::string event, EmitTarget target, NativeHandler handler) {
  const ListenerId id = next_id();
  apply_or_queue(Registration{std::move(event), id, NativeEntry{std::move(target), std::move(handler)}});
  return id;
}

void EventBus::unlisten_native(std::string event, ListenerId id) {
  apply_or_queue(Removal{std::move(event), id});
}

void EventBus::drop_native_handlers(EmitTarget target) { apply_or_queue(Drop{std::move(target)}); }

std::expected<void, std::string> EventBus::emit(std::string_view event, const Payload& payload) {
  if (auto valid = check_event_name(event); !valid) return valid;
  return deliver(Emission{std::string(event), compact(payload), {}});
}

std::expected<void, std::string> EventBus::emit_to(const EmitTarget& target, std::string_view event,
                                                   const Payload& payload) {
  if (target.kind == EmitTarget::Kind::any) return emit(event, payload);
  return emit_filter(event, payload,
                     [target](const EmitTarget& listener) { return reaches(target, listener); });
}

std::expected<void, std::string> EventBus::emit_filter(std::string_view event, const Payload& payload,
                                                       TargetFilter filter) {
  if (auto valid = check_event_name(event); !valid) return valid;
  return deliver(Emission{std::string(event), compact(payload), std::move(filter)});
}

std::expected<void, std::string> EventBus::deliver(Emission emission) {
  if (auto delivered = deliver_to_pages(emission); !delivered) return delivered;
  apply_or_queue(std::move(emission));
  return {};
}

std::expected<void, std::string> EventBus::deliver_to_pages(const Emission& emission) {
  struct Delivery {
    std::string webview_label;
    std::vector<ListenerId> ids;
  };
  std::vector<Delivery> deliveries;
  {
    std::lock_guard lock(page_listeners_mutex_);
    for (const auto& [label, by_event] : page_listeners_) {
      const auto listeners = by_event.find(emission.event);
      if (listeners == by_event.end()) continue;
      Delivery delivery{label, {}};
      for (const auto& listener : listeners->second) {
        if (emission.reaches(listener.target)) delivery.ids.push_back(listener.id);
      }
      deliveries.push_back(std::move(delivery));
    }
  }
  // The web views are looked up and the scripts handed over outside the lock:
  // the registry is never held while another lock or the main thread is asked.
  for (auto& delivery : deliveries) {
    const auto webview = webviews_.find_webview(delivery.webview_label);
    if (!webview) continue;  // gone; its entry goes with its window
    auto script = delivery_script(emission.event, emission.payload, delivery.ids);
    if (!script) return std::unexpected(std::move(script).error());
    // Made in the bridge's world of whatever document is shown, from its
    // own listener table: a document calls only the listeners it added.
    if (auto handed = webviews_.evaluate_bridge_script(*webview, std::move(*script)); !handed) return handed;
  }
  return {};
}

void EventBus::apply_or_queue(PendingOperation operation) {
  std::unique_lock lock(native_handlers_mutex_);
  if (native_busy_) {
    // Queued with the table still locked: the thread calling handlers cannot
    // finish its drain between this look at the flag and the push, which
    // would leave the operation waiting for whoever comes next.
    std::lock_guard pending(pending_mutex_);
    pending_.push_back(std::move(operation));
    return;
  }
  apply(operation, lock);
  drain_pending(lock);
}

void EventBus::apply(PendingOperation& operation, std::unique_lock<std::mutex>& table_lock) {
  if (auto* registration = std::get_if<Registration>(&operation)) {
    native_handlers_[registration->event].insert_or_assign(registration->id, std::move(registration->entry));
    return;
  }
  if (auto* removal = std::get_if<Removal>(&operation)) {
    const auto handlers = native_handlers_.find(removal->event);
    if (handlers == native_handlers_.end()) return;
    handlers->second.erase(removal->id);
    if (handlers->second.empty()) native_handlers_.erase(handlers);
    return;
  }
  if (auto* drop = std::get_if<Drop>(&operation)) {
    for (auto handlers = native_handlers_.begin(); handlers != native_handlers_.end();) {
      std::erase_if(handlers->second, [&](const auto& entry) { return entry.second.target == drop->target; });
      handlers = handlers->second.empty() ? native_handlers_.erase(handlers) : std::next(handlers);
    }
    return;
  }

  auto& emission = std::get<Emission>(operation);
  const auto handlers = native_handlers_.find(emission.event);
  if (handlers == native_handlers_.end()) return;
  std::vector<std::pair<ListenerId, NativeHandler>> chosen;
  for (const auto& [id, entry] : handlers->second) {
    if (emission.reaches(entry.target)) chosen.emplace_back(id, entry.handler);
  }
  if (chosen.empty()) return;
  native_busy_ = true;
  table_lock.unlock();
  for (const auto& [id, handler] : chosen) handler(id, emission.payload);
  table_lock.lock();
  native_busy_ = false;
}

void EventBus::drain_pending(std::unique_lock<std::mutex>& table_lock) {
  // The table is locked and not busy, and stays locked between operations, so
  // nothing is applied ahead of what waits here: arrival order holds.
  for (;;) {
    std::deque<PendingOperation> batch;
    {
      std::lock_guard pending(pending_mutex_);
      if (pending_.empty()) return;
      batch.swap(pending_);
    }
    for (auto& operation : batch) apply(operation, table_lock);
  }
}

}  // namespace talvenor::commands
