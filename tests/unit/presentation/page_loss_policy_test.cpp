#include "presentation/webview_behaviours/page_loss_policy.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace talvenor::presentation {
namespace {

using Answer = PageLossPolicy::Answer;
using std::chrono::seconds;

// One step of a web view's life: a load (its document committed, or its
// load finished) or a lost process, at a second after the start, and for a
// loss what the policy answers.
struct Step {
  bool loss;
  int at;
  Answer answer = Answer::reload;
};

Step load(int at) { return {false, at}; }
Step loss(int at, Answer answer) { return {true, at, answer}; }

struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST(PageLossPolicy, ReloadsOnceAndLeavesAPageThatFailsAgainSoonAfter) {
  const Case cases[] = {
      {"a first loss is reloaded", {load(0), loss(5, Answer::reload)}},
      {"a loss before any load finished is reloaded", {loss(1, Answer::reload)}},
      {"a second loss within 30 s of the reload's load is left",
       {load(0), loss(5, Answer::reload), load(6), loss(35, Answer::leave)}},
      {"a second loss 30 s after the reload's load is reloaded",
       {load(0), loss(5, Answer::reload), load(6), loss(36, Answer::reload)}},
      {"a reload whose document never came does not settle the count",
       {load(0), loss(5, Answer::reload), loss(100, Answer::leave)}},
      {"a load before the first loss does not settle the second",
       {load(0), loss(40, Answer::reload), loss(41, Answer::leave)}},
      {"giving up starts the count again",
       {load(0), loss(5, Answer::reload), load(6), loss(7, Answer::leave), load(8), loss(9, Answer::reload)}},
      {"a page that stood 30 s after its document came is reloaded, its load finished or not",
       {load(0), loss(40, Answer::reload), load(41), loss(76, Answer::reload)}},
      {"quiet loads in between each settle it",
       {load(0), loss(5, Answer::reload), load(6), loss(40, Answer::reload), load(41),
        loss(80, Answer::reload)}},
  };
  const auto start = PageLossPolicy::Clock::time_point{} + seconds(1000);
  for (const auto& c : cases) {
    PageLossPolicy policy;
    for (const auto& step : c.steps) {
      const auto at = start + seconds(step.at);
      if (!step.loss) {
        policy.page_loaded(at);
        continue;
      }
      EXPECT_EQ(policy.process_lost(at), step.answer) << c.name << ", at " << step.at << " s";
    }
  }
}

TEST(PageLossPolicy, TheMessageNamesTheWebViewTheCauseAndTheQuietTime) {
  EXPECT_EQ(
      page_left_message("main", "crashed"),
      "the page of the web view `main` is not reloaded: its web process crashed again within 30 s of its "
      "last load, and the page is left as it is");
}

}  // namespace
}  // namespace talvenor::presentation
