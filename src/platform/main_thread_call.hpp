#pragma once

#include <expected>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/shell_runtime.hpp"

namespace talvenor::platform {

inline constexpr std::string_view loop_ended_error = "runtime error: the event loop is not running";

namespace detail {
// A task that already reports errors keeps its own result type.
template <class R>
struct MainCallOutcome {
  using type = std::expected<R, std::string>;
  static type wrap(R&& value) { return type(std::move(value)); }
};
template <class T>
struct MainCallOutcome<std::expected<T, std::string>> {
  using type = std::expected<T, std::string>;
  static type wrap(type&& value) { return std::move(value); }
};
template <>
struct MainCallOutcome<void> {
  using type = std::expected<void, std::string>;
};
}  // namespace detail

// Runs fn on the main thread and hands its result back through a future. A
// call made on the main thread runs at once. If the loop has ended, or ends
// before the task runs, the future holds an error instead of never becoming
// ready.
template <class Fn, class R = std::invoke_result_t<Fn&>>
std::future<typename detail::MainCallOutcome<R>::type> call_on_main(ShellRuntime& runtime, Fn fn) {
  using Outcome = typename detail::MainCallOutcome<R>::type;

  // Keeps the promise, and keeps it honest: if the task is dropped unrun, the
  // caller is told so.
  struct Slot {
    std::promise<Outcome> promise;
    bool settled = false;
    void settle(Outcome outcome) {
      settled = true;
      promise.set_value(std::move(outcome));
    }
    ~Slot() {
      if (!settled) promise.set_value(std::unexpected(std::string(loop_ended_error)));
    }
  };

  auto run = [](Fn& f) -> Outcome {
    if constexpr (std::is_void_v<R>) {
      f();
      return {};
    } else {
      return detail::MainCallOutcome<R>::wrap(f());
    }
  };

  auto slot = std::make_unique<Slot>();
  auto future = slot->promise.get_future();
  if (runtime.on_main_thread()) {
    slot->settle(run(fn));
    return future;
  }
  auto shared = std::shared_ptr<Slot>(std::move(slot));
  runtime.post([shared, fn = std::move(fn), run]() mutable { shared->settle(run(fn)); });
  return future;
}

}  // namespace talvenor::platform
