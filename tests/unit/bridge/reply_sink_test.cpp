// Threaded: the ThreadSanitizer build runs these tests too.
#include "bridge/transport/reply_sink.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace talvenor::bridge {
namespace {

TEST(ReplySinkTest, DeliversOnceEvenWhenTheDelivererRepliesAgain) {
  int delivered = 0;
  // The callback has to reach the sink it is being built into, so it goes through a pointer that
  // is filled in before the first reply is sent.
  ReplySink* self = nullptr;
  ReplySink sink([&](InvokeReply reply) {
    ++delivered;
    EXPECT_TRUE(reply.ok());
    EXPECT_FALSE(self->fail("again"));  // already used while delivering
  });
  self = &sink;
  EXPECT_TRUE(sink);
  EXPECT_TRUE(sink.succeed_json({{"a", 1}}));
  EXPECT_FALSE(sink);
  EXPECT_FALSE(sink.fail("late"));
  EXPECT_EQ(delivered, 1);
}

TEST(ReplySinkTest, DroppedOrMovedFromSendsNothing) {
  int delivered = 0;
  {
    // Goes out of scope without a reply. It counts into the same variable as the sinks below, so
    // the zero checked there covers it too.
    ReplySink dropped([&](InvokeReply) { ++delivered; });
  }
  ReplySink original([&](InvokeReply) { ++delivered; });
  ReplySink moved = std::move(original);
  EXPECT_FALSE(ReplySink().fail("nowhere"));
  EXPECT_EQ(delivered, 0);
  EXPECT_TRUE(moved.fail("text"));
  EXPECT_EQ(delivered, 1);
}

TEST(ReplySinkTest, ConsumedOnAnotherThread) {
  std::atomic<std::thread::id> where;
  ReplySink sink([&](InvokeReply reply) {
    where = std::this_thread::get_id();
    EXPECT_EQ(reply.failure_value(), "Command x not found");
  });
  std::thread worker([sink = std::move(sink)]() mutable { sink.fail("Command x not found"); });
  // Read before join, because afterwards get_id returns the default id of a thread object that
  // runs nothing.
  const auto worker_id = worker.get_id();
  worker.join();
  EXPECT_EQ(where.load(), worker_id);
}

}  // namespace
}  // namespace talvenor::bridge
