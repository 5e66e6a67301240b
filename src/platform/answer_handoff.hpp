#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "platform/shell_runtime.hpp"

namespace talvenor::platform {

// Lets the main thread, having just handed a scheme request's work to another
// thread, wait a short bounded time for the answer and take it in place: the
// request is then finished inside the engine's own callback, with no main-loop
// wake-up for it. An answer that comes after the wait is posted as usual.
// Exactly one side owns the answer: the main thread takes it or the answering
// thread keeps it.
class AnswerHandoff {
 public:
  struct Wait {
    std::chrono::nanoseconds budget;  // how long the main thread may wait at most
    std::chrono::nanoseconds spin;    // of which this much busy; then it yields the core between looks
  };

  // Main thread, before the work is handed off: the main thread will wait.
  void open();

  // The answering thread: true when the waiting main thread took the answer
  // (moved out of `response`); false when it no longer waits, so the caller
  // hands the answer over the usual way.
  bool offer(SchemeResponse& response);

  // Main thread: waits for an offer until the budget is spent or `stop`
  // says to (the work needs the main thread, or no answer will come), then
  // closes the hand-off. Returns the answer if it was offered in time.
  std::optional<SchemeResponse> wait(const Wait& wait, const std::function<bool()>& stop);

 private:
  std::atomic<bool> offered_{false};  // set once `answer_` holds the offer
  std::mutex state_mutex_;            // guards waiting_ and answer_
  bool waiting_ = false;
  std::optional<SchemeResponse> answer_;
};

}  // namespace talvenor::platform
