#pragma once

#include <optional>
#include <vector>

#include "platform/window_values.hpp"

namespace talvenor::platform {

// The desktop's displays and pointer, in logical pixels from the top-left of
// the main display. Main thread only.
class Screen {
 public:
  virtual ~Screen() = default;

  virtual std::vector<Monitor> monitors() const = 0;
  virtual std::optional<Monitor> primary_monitor() const = 0;
  // None when no monitor holds the point.
  virtual std::optional<Monitor> monitor_at(LogicalPosition point) const = 0;
  virtual LogicalPosition cursor_position() const = 0;
};

}  // namespace talvenor::platform
