#include "bridge/task_pool.hpp"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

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

}  // namespace
}  // namespace talvenor::bridge
