// Threaded: the ThreadSanitizer build runs these tests too.
#include "platform/task_queue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvenor::platform {
namespace {

// The hundred pushes arrive before any drain, so they form one batch and cost one wake. A drain
// ends the batch, and the next push wakes again.
TEST(TaskQueue, RunsTasksOnceInOrderAndWakesOncePerBatch) {
  int wakes = 0;
  TaskQueue queue([&] { ++wakes; });
  std::vector<int> ran;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) queue.push([&ran, i] { ran.push_back(i); });
  });
  // The join orders the poster's writes before the reads below, which is why wakes can be a plain
  // int.
  poster.join();
  EXPECT_EQ(wakes, 1);
  queue.drain();
  // A second drain must find nothing; a task run twice would push the size past 100.
  queue.drain();
  ASSERT_EQ(ran.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  queue.push([] {});
  EXPECT_EQ(wakes, 2);
}

TEST(TaskQueue, RefusesAndDropsTasksOnceClosed) {
  TaskQueue queue([] {});
  bool ran = false;
  auto witness = std::make_shared<int>(0);
  queue.push([&ran, witness] { ran = true; });
  queue.close();
  // The task held a copy of the pointer, so a count of 1 means only the local one is left.
  EXPECT_EQ(witness.use_count(), 1) << "a waiting task is released on close";
  EXPECT_FALSE(queue.push([&ran] { ran = true; }));
  queue.drain();
  EXPECT_FALSE(ran);
}

// Many threads posting while the "main thread" drains whenever it is woken,
// and the queue closing under them: every task runs once or is released
// unrun, and each poster's tasks run in the order posted.
TEST(TaskQueue, PostsFromManyThreadsWhileDrainingAndClosing) {
  constexpr int threads = 6;
  constexpr int per_thread = 1000;
  struct Witness {
    std::atomic<int>* released;
    // The count goes up when the last owner of a witness goes away, whether its task ran, was
    // dropped on close or was refused.
    ~Witness() { ++*released; }
  };
  std::mutex wake_mutex;
  std::condition_variable woken;
  int wakes = 0;
  TaskQueue queue([&] {
    {
      std::lock_guard lock(wake_mutex);
      ++wakes;
    }
    woken.notify_one();
  });

  std::atomic<int> released = 0;
  std::atomic<int> accepted = 0;
  // Touched only by the draining thread.
  std::vector<int> last_seen(threads, -1);
  int out_of_order = 0;
  int ran = 0;

  std::atomic<bool> stop_draining = false;
  std::jthread main_thread([&] {
    for (;;) {
      {
        std::unique_lock lock(wake_mutex);
        woken.wait(lock, [&] { return wakes > 0 || stop_draining.load(); });
        // Reset before draining, so a push that lands during the drain raises the count again and
        // the next wait returns at once.
        wakes = 0;
      }
      queue.drain();
      if (stop_draining) return;
    }
  });

  std::barrier start(threads + 1);
  std::vector<std::jthread> posters;
  for (int t = 0; t < threads; ++t) {
    posters.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < per_thread; ++i) {
        auto witness = std::make_shared<Witness>(&released);
        const bool ok = queue.push([&, t, i, witness] {
          auto& last = last_seen[static_cast<std::size_t>(t)];
          if (i <= last) ++out_of_order;
          last = i;
          ++ran;
        });
        if (ok) ++accepted;
      }
    });
  }
  start.arrive_and_wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  queue.close();
  // Clearing the vector joins the posters, so no push is still under way when draining is told to
  // stop.
  posters.clear();
  {
    // Setting the flag under the mutex keeps it from slipping in between the drainer's check of
    // the condition and its sleep, where the notify would be lost.
    std::lock_guard lock(wake_mutex);
    stop_draining = true;
  }
  woken.notify_one();
  main_thread.join();

  EXPECT_EQ(released.load(), threads * per_thread);
  // Fewer tasks may run than were accepted, since closing drops those still waiting.
  EXPECT_LE(ran, accepted.load());
  EXPECT_EQ(out_of_order, 0);
}

}  // namespace
}  // namespace talvenor::platform
