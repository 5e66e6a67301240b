#pragma once

#include <cstdint>

#include "platform/drag_event.hpp"

namespace talvenor::presentation {

// Counts the clicks of a multiple click: a press of the same button soon
// after the last one and near it continues the count, anything else starts at
// one. Backends that report each press on its own use it to give the page a
// click count.
class ClickCounter {
 public:
  struct Rule {
    std::uint32_t interval_ms = 400;  // the longest pause within a multiple click
    double distance = 5;              // the farthest move, in points, on either axis
  };

  explicit ClickCounter(Rule rule) : rule_(rule) {}

  // Records a press and returns its click count.
  unsigned press(unsigned button, std::uint32_t time_ms, platform::ViewPoint at);

  // The count of the last press of this button: what its release reports.
  unsigned count_of(unsigned button) const { return button == button_ ? count_ : 1; }

 private:
  Rule rule_;
  unsigned button_ = 0;
  unsigned count_ = 0;
  std::uint32_t time_ms_ = 0;
  platform::ViewPoint at_{};
};

}  // namespace talvenor::presentation
