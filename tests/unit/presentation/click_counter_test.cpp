#include "presentation/webview_behaviours/click_counter.hpp"

#include <gtest/gtest.h>

namespace talvenor::presentation {
namespace {

using platform::DragEvent;
using platform::DragPhase;
using platform::ViewPoint;

struct Press {
  unsigned button;
  std::uint32_t time_ms;
  ViewPoint at;
  unsigned count;
};

TEST(ClickCounter, CountsPressesOfOneButtonCloseInTimeAndPlace) {
  ClickCounter counter({.interval_ms = 400, .distance = 5});
  const Press presses[] = {
      {8, 1000, {10, 10}, 1},     {8, 1300, {14, 6}, 2},      {8, 1700, {14, 6}, 3},  // within the rule
      {8, 2101, {14, 6}, 1},                                                          // too late
      {8, 2200, {20, 6}, 1},                                                          // too far
      {9, 2300, {20, 6}, 1},      {8, 2400, {20, 6}, 1},       // another button between
      {8, 0xFFFFFF00, {0, 0}, 1}, {8, 0x00000010, {0, 0}, 2},  // across the clock's wrap
  };
  for (const auto& p : presses) {
    EXPECT_EQ(counter.press(p.button, p.time_ms, p.at), p.count) << "press at " << p.time_ms;
    EXPECT_EQ(counter.count_of(p.button), p.count);
  }
  EXPECT_EQ(counter.count_of(9), 1u);  // a button other than the last one
}

}  // namespace
}  // namespace talvenor::presentation
