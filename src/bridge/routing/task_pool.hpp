#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace talvenor::bridge {

using Task = std::move_only_function<void()>;

// Where commands run their work off the main thread.
class TaskSpawner {
 public:
  virtual ~TaskSpawner() = default;
  virtual void spawn(Task task) = 0;
};

// A small fixed set of worker threads taking tasks in arrival order. The
// destructor lets running tasks finish and drops those still waiting (their
// reply sinks go with them, unanswered).
class TaskPool final : public TaskSpawner {
 public:
  explicit TaskPool(std::size_t threads);
  ~TaskPool() override;
  TaskPool(const TaskPool&) = delete;
  TaskPool& operator=(const TaskPool&) = delete;

  void spawn(Task task) override;

 private:
  void work();

  std::mutex queue_mutex_;  // guards queue_ and stopping_
  std::condition_variable queue_ready_;
  std::deque<Task> queue_;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace talvenor::bridge
