// Threaded: the ThreadSanitizer build runs these tests too.
#include "bridge/routing/task_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <future>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace talvenor::bridge {
namespace {

TEST(TaskPoolTest, RunsTasksOffTheCallingThread) {
  TaskPool pool(2);
  std::promise<std::thread::id> first, second;
  pool.spawn([&] { first.set_value(std::this_thread::get_id()); });
  pool.spawn([&] { second.set_value(std::this_thread::get_id()); });
  EXPECT_NE(first.get_future().get(), std::this_thread::get_id());
  EXPECT_NE(second.get_future().get(), std::this_thread::get_id());
}

// Whether the waiting task ran or was dropped depends on timing; either way
// nothing it holds outlives the pool.
TEST(TaskPoolTest, StoppingReleasesEveryTask) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  auto witness = std::make_shared<int>(0);
  std::weak_ptr<int> watched = witness;
  {
    TaskPool pool(1);
    std::promise<void> started;
    pool.spawn([&, released] {
      started.set_value();
      released.wait();
    });
    started.get_future().wait();
    pool.spawn([witness = std::move(witness)] { ++*witness; });
    release.set_value();
  }
  EXPECT_TRUE(watched.expired());
}

// Many threads spawning at once: every task runs, once.
TEST(TaskPoolTest, TasksSpawnedFromManyThreadsAtOnceEachRunOnce) {
  constexpr int threads = 6;
  constexpr int per_thread = 500;
  std::vector<std::atomic<int>> runs(threads * per_thread);
  std::atomic<int> done = 0;
  std::promise<void> all_done;
  {
    TaskPool pool(4);
    std::barrier start(threads);
    std::vector<std::jthread> spawners;
    for (int t = 0; t < threads; ++t) {
      spawners.emplace_back([&, t] {
        start.arrive_and_wait();
        for (int i = 0; i < per_thread; ++i) {
          pool.spawn([&, n = t * per_thread + i] {
            ++runs[static_cast<std::size_t>(n)];
            if (++done == threads * per_thread) all_done.set_value();
          });
        }
      });
    }
    spawners.clear();
    all_done.get_future().wait();
  }
  for (const auto& count : runs) ASSERT_EQ(count.load(), 1);
}

// Tasks that spawn more tasks while the pool stops: each one either runs or
// is released unrun, never both and never neither.
TEST(TaskPoolTest, TasksSpawnedWhileThePoolStopsRunOrAreReleased) {
  struct Witness {
    std::atomic<int>* released;
    ~Witness() { ++*released; }
  };
  std::atomic<int> spawned = 0;
  std::atomic<int> ran = 0;
  std::atomic<int> released = 0;
  {
    std::function<void(int)> spread;  // outlives the pool, whose tasks call it
    TaskPool pool(4);
    spread = [&](int depth) {
      auto witness = std::make_shared<Witness>(&released);
      ++spawned;
      pool.spawn([&, depth, witness] {
        ++ran;
        if (depth < 12) {
          spread(depth + 1);
          spread(depth + 1);
        }
      });
    };
    for (int i = 0; i < 4; ++i) spread(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(released.load(), spawned.load());
  EXPECT_GT(ran.load(), 0);
  EXPECT_LE(ran.load(), spawned.load());
}

}  // namespace
}  // namespace talvenor::bridge
