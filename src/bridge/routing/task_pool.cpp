#include "bridge/routing/task_pool.hpp"

#include <algorithm>
#include <utility>

#include "platform/stage_trace.hpp"

namespace talvenor::bridge {

TaskPool::TaskPool(std::size_t threads) {
  workers_.reserve(std::max<std::size_t>(threads, 1));
  for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) {
    workers_.emplace_back([this] { work(); });
  }
}

TaskPool::~TaskPool() {
  std::deque<Task> dropped;
  {
    std::scoped_lock lock(queue_mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  queue_ready_.notify_all();
  workers_.clear();  // joins
  // The dropped tasks are destroyed here, outside the lock.
}

void TaskPool::spawn(Task task) {
  {
    std::scoped_lock lock(queue_mutex_);
    if (stopping_) return;
    queue_.push_back(std::move(task));
  }
  queue_ready_.notify_one();
}

void TaskPool::work() {
  while (true) {
    Task task;
    {
      std::unique_lock lock(queue_mutex_);
      queue_ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    platform::stage_trace::mark(platform::stage_trace::Stage::task_started);
    task();
  }
}

}  // namespace talvenor::bridge
