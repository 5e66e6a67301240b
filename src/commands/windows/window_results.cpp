#include "commands/windows/window_results.hpp"

#include "commands/geometry/physical_pixels.hpp"

namespace talvenor::commands {

nlohmann::ordered_json physical_size_json(const platform::LogicalSize& size, double scale) {
  return {{"width", physical_length(size.width, scale)}, {"height", physical_length(size.height, scale)}};
}

nlohmann::ordered_json physical_position_json(const platform::LogicalPosition& position, double scale) {
  return {{"x", physical_coordinate(position.x, scale)}, {"y", physical_coordinate(position.y, scale)}};
}

nlohmann::ordered_json monitor_json(const platform::Monitor& monitor) {
  const double scale = monitor.scale;
  return {
      {"name", monitor.name},
      {"size", physical_size_json(monitor.size, scale)},
      {"position", physical_position_json(monitor.position, scale)},
      {"workArea",
       {{"position", physical_position_json(monitor.work_position, scale)},
        {"size", physical_size_json(monitor.work_size, scale)}}},
      {"scaleFactor", scale},
  };
}

}  // namespace talvenor::commands
