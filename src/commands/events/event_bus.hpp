#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "bridge/callbacks/callback_id.hpp"
#include "bridge/routing/webview_host.hpp"
#include "commands/events/emit_target.hpp"
#include "commands/events/event_scripts.hpp"

namespace talvenor::commands {

// An event's payload; its members keep the order they were written in.
using Payload = nlohmann::ordered_json;

// Named events with JSON payloads, addressed by target. Page listeners are
// kept in two halves: here, which web view listens to what (deciding who
// receives an event), and in each page, the table that maps a listener to its
// callback (the scripts this class writes). Native handlers are called in
// the process. Safe to use from any thread.
class EventBus {
 public:
  // Receives the listener's id and the payload as compact JSON text.
  using NativeHandler = std::function<void(ListenerId id, std::string_view payload)>;
  using TargetFilter = std::function<bool(const EmitTarget& listener)>;

  explicit EventBus(bridge::WebViewHost& webviews) : webviews_(webviews) {}

  // Page listeners. listen() takes the next id, writes the listener into the
  // calling document and, once that is handed over, registers it; on failure
  // the id stays used and nothing is registered.
  std::expected<ListenerId, std::string> listen(std::string_view webview_label, platform::WebViewId webview,
                                                platform::DocumentGeneration document, std::string_view event,
                                                const EmitTarget& target, bridge::CallbackId handler);
  // Forgets the page listener with this id under this event name that the
  // web view registered: a page reaches only its own view's listeners, not
  // (by guessing their small ids) another window's.
  void unlisten(std::string_view webview_label, std::string_view event, ListenerId id);
  void drop_page_listeners(std::string_view webview_label);
  // Whether a page listener for the event has exactly this target.
  bool has_page_listener(std::string_view event, const TargetFilter& pick) const;

  // Native handlers.
  ListenerId listen_native(std::string event, EmitTarget target, NativeHandler handler);
  void unlisten_native(std::string event, ListenerId id);
  // Removes the handlers registered with exactly this target.
  void drop_native_handlers(EmitTarget target);

  // Delivery. Event names are checked first; an evaluation that cannot be
  // handed to a web view stops the emission with the runtime's error.
  std::expected<void, std::string> emit(std::string_view event, const Payload& payload);
  std::expected<void, std::string> emit_to(const EmitTarget& target, std::string_view event,
                                           const Payload& payload);
  // To listeners for any, and to those whose target passes the filter.
  std::expected<void, std::string> emit_filter(std::string_view event, const Payload& payload,
                                               TargetFilter filter);

 private:
  struct PageListener {
    EmitTarget target;
    ListenerId id = 0;
    friend auto operator<=>(const PageListener& a, const PageListener& b) { return a.id <=> b.id; }
    friend bool operator==(const PageListener& a, const PageListener& b) { return a.id == b.id; }
  };
  using PageListeners =
      std::map<std::string, std::map<std::string, std::set<PageListener>, std::less<>>, std::less<>>;

  struct NativeEntry {
    EmitTarget target;
    NativeHandler handler;
  };
  using NativeHandlers = std::map<std::string, std::map<ListenerId, NativeEntry>, std::less<>>;

  struct Emission {
    std::string event;
    std::string payload;
    TargetFilter filter;  // empty: every listener

    bool reaches(const EmitTarget& listener) const {
      return !filter || listener.kind == EmitTarget::Kind::any || filter(listener);
    }
  };
  struct Registration {
    std::string event;
    ListenerId id;
    NativeEntry entry;
  };
  struct Removal {
    std::string event;
    ListenerId id;
  };
  struct Drop {
    EmitTarget target;
  };
  using PendingOperation = std::variant<Emission, Registration, Removal, Drop>;

  ListenerId next_id() { return next_id_.fetch_add(1, std::memory_order_relaxed); }
  std::expected<void, std::string> deliver(Emission emission);
  std::expected<void, std::string> deliver_to_pages(const Emission& emission);
  // Runs the operation unless the handler table is busy, in which case it
  // waits in the pending queue; then runs whatever waits there.
  void apply_or_queue(PendingOperation operation);
  void apply(PendingOperation& operation, std::unique_lock<std::mutex>& table_lock);
  void drain_pending(std::unique_lock<std::mutex>& table_lock);

  bridge::WebViewHost& webviews_;
  std::atomic<ListenerId> next_id_{0};

  mutable std::mutex page_listeners_mutex_;  // guards page_listeners_
  PageListeners page_listeners_;

  // Guards native_handlers_ and native_busy_. Handlers run with the table
  // marked busy but unlocked, so a handler that emits or registers finds it
  // busy and queues its operation instead of deadlocking.
  std::mutex native_handlers_mutex_;
  NativeHandlers native_handlers_;
  bool native_busy_ = false;

  // Guards pending_; taken only with native_handlers_mutex_ held, after it.
  std::mutex pending_mutex_;
  std::deque<PendingOperation> pending_;
};

}  // namespace talvenor::commands
