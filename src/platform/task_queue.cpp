/*
 * Hands tasks from any thread to the main one: a push wakes the main thread only when no drain is
 * scheduled yet, and the wake and the tasks run outside the lock.
 */
#include "platform/task_queue.hpp"

#include "platform/stage_trace.hpp"

namespace talvenor::platform {

bool TaskQueue::push(Task task) {
  stage_trace::mark(stage_trace::Stage::queue_pushed);
  bool wake = false;
  {
    std::lock_guard lock(tasks_mutex_);
    if (closed_) return false;
    tasks_.push_back(std::move(task));
    wake = !drain_scheduled_;
    drain_scheduled_ = true;
  }
  if (wake) wake_();
  return true;
}

void TaskQueue::drain() {
  stage_trace::mark(stage_trace::Stage::queue_drained);
  std::deque<Task> batch;
  {
    std::lock_guard lock(tasks_mutex_);
    batch.swap(tasks_);
    // Cleared before the tasks run, so a task that pushes another gets a new wake.
    drain_scheduled_ = false;
  }
  for (auto& task : batch) {
    task();
  }
}

void TaskQueue::close() {
  std::deque<Task> dropped;
  {
    std::lock_guard lock(tasks_mutex_);
    closed_ = true;
    dropped.swap(tasks_);
  }
}

}  // namespace talvenor::platform
