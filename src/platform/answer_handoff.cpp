/*
 * Passes one answer between two threads under a mutex, with an atomic flag so that the waiting
 * side can look without locking. An offer made before open, after wait has closed the hand-off, or
 * when an answer is already held is refused and leaves the response unmoved.
 */
#include "platform/answer_handoff.hpp"

#include <thread>
#include <utility>

namespace talvenor::platform {
namespace {

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

void AnswerHandoff::open() {
  std::lock_guard lock(state_mutex_);
  waiting_ = true;
}

bool AnswerHandoff::offer(SchemeResponse& response) {
  std::lock_guard lock(state_mutex_);
  if (!waiting_ || answer_) return false;
  answer_ = std::move(response);
  offered_.store(true, std::memory_order_release);
  return true;
}

std::optional<SchemeResponse> AnswerHandoff::wait(const Wait& wait, const std::function<bool()>& stop) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (unsigned looks = 0;; ++looks) {
    if (offered_.load(std::memory_order_acquire)) break;
    if (stop()) break;
    // The clock is read every few looks only: it costs more than a look.
    if (looks % 16 == 15) {
      const auto spent = Clock::now() - start;
      if (spent >= wait.budget) break;
      if (spent >= wait.spin) std::this_thread::yield();
    }
    relax();
  }
  // An offer can land between the last look and this lock, so the answer is taken whatever ended
  // the loop.
  std::lock_guard lock(state_mutex_);
  waiting_ = false;
  return std::exchange(answer_, std::nullopt);
}

}  // namespace talvenor::platform
