#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace talvenor::platform {

// The main thread's queue of posted tasks. Any thread may push; the main
// thread drains. The wake callback is asked to schedule one drain whenever
// the queue goes from empty to non-empty, so tasks run once and in order.
class TaskQueue {
 public:
  using Task = std::function<void()>;
  explicit TaskQueue(std::function<void()> wake) : wake_(std::move(wake)) {}

  // False, with the task dropped, once the queue is closed.
  bool push(Task task);
  // Runs every task queued so far, in order, outside the lock.
  void drain();
  // Refuses later pushes and drops the tasks still waiting (their owners see
  // them destroyed unrun).
  void close();

 private:
  std::function<void()> wake_;
  std::mutex tasks_mutex_;  // guards tasks_, drain_scheduled_, closed_
  std::deque<Task> tasks_;
  bool drain_scheduled_ = false;
  bool closed_ = false;
};

}  // namespace talvenor::platform
