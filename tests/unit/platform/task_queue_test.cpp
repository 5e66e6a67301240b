#include "platform/task_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace talvenor::platform {
namespace {

TEST(TaskQueue, RunsTasksOnceInOrderAndWakesOncePerBatch) {
  int wakes = 0;
  TaskQueue queue([&] { ++wakes; });
  std::vector<int> ran;
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) queue.push([&ran, i] { ran.push_back(i); });
  });
  poster.join();
  EXPECT_EQ(wakes, 1);
  queue.drain();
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
  EXPECT_EQ(witness.use_count(), 1) << "a waiting task is released on close";
  EXPECT_FALSE(queue.push([&ran] { ran = true; }));
  queue.drain();
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace talvenor::platform
