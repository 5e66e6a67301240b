// Threaded: the ThreadSanitizer build runs these tests too.
#include "platform/answer_handoff.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace talvenor::platform {
namespace {

using std::chrono::microseconds;

SchemeResponse answer(int status) {
  return SchemeResponse{.status = status, .headers = {}, .body = {1, 2, 3}};
}

constexpr AnswerHandoff::Wait long_wait{.budget = std::chrono::seconds(10), .spin = microseconds(50)};

TEST(AnswerHandoff, TheWaitingThreadTakesAnAnswerOfferedInTime) {
  AnswerHandoff handoff;
  handoff.open();
  std::jthread answering([&] {
    auto response = answer(201);
    EXPECT_TRUE(handoff.offer(response));
  });
  const auto taken = handoff.wait(long_wait, [] { return false; });
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->status, 201);
  EXPECT_EQ(taken->body.size(), 3u);
}

// The cases where the wait ends without the answer: the answering side must
// then keep it, whole, to hand it over the usual way.
TEST(AnswerHandoff, AnAnswerAfterTheWaitStaysWithItsThread) {
  struct Case {
    std::string name;
    AnswerHandoff::Wait wait;
    bool stop;
  };
  const std::vector<Case> cases = {
      {"budget spent", {.budget = microseconds(200), .spin = microseconds(20)}, false},
      {"stopped", long_wait, true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    AnswerHandoff handoff;
    handoff.open();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(handoff.wait(each.wait, [&] { return each.stop; }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    auto response = answer(202);
    EXPECT_FALSE(handoff.offer(response));
    EXPECT_EQ(response.status, 202);
    EXPECT_EQ(response.body.size(), 3u);
  }
}

// Offers racing the end of the wait: each answer has exactly one owner.
TEST(AnswerHandoff, EachAnswerHasOneOwnerWhenTheOfferRacesTheWaitsEnd) {
  for (int round = 0; round < 300; ++round) {
    AnswerHandoff handoff;
    handoff.open();
    std::atomic<bool> offered_and_taken = false;
    std::atomic<bool> kept = false;
    std::jthread answering([&] {
      auto response = answer(200);
      if (handoff.offer(response)) {
        offered_and_taken = true;
      } else {
        kept = response.body.size() == 3;
      }
    });
    const auto taken =
        handoff.wait({.budget = microseconds(round % 20), .spin = microseconds(5)}, [] { return false; });
    answering.join();
    EXPECT_EQ(taken.has_value(), offered_and_taken.load());
    EXPECT_NE(offered_and_taken.load(), kept.load());
  }
}

}  // namespace
}  // namespace talvenor::platform
