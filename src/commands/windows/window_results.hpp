#pragma once

#include <nlohmann/json.hpp>

#include "platform/window_values.hpp"

namespace talvenor::commands {

// Result values of window and web view queries, in physical pixels of the
// given scale factor, members in the order the page reads them.

// {"width": W, "height": H}
nlohmann::ordered_json physical_size_json(const platform::LogicalSize& size, double scale);
// {"x": X, "y": Y}
nlohmann::ordered_json physical_position_json(const platform::LogicalPosition& position, double scale);
// {"name", "size", "position", "workArea": {"position", "size"}, "scaleFactor"},
// in the monitor's own scale.
nlohmann::ordered_json monitor_json(const platform::Monitor& monitor);

}  // namespace talvenor::commands
