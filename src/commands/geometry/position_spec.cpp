#include "commands/geometry/position_spec.hpp"

#include <cstdint>

#include "commands/geometry/unit_tagged.hpp"

namespace talvenor::commands {

platform::LogicalPosition PositionSpec::to_logical(double scale) const {
  return {.x = commands::to_logical(physical, x, scale), .y = commands::to_logical(physical, y, scale)};
}

}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::PositionSpec, std::string> ArgumentTraits<commands::PositionSpec>::decode(
    const nlohmann::json& value) {
  auto tagged = commands::read_unit_tag(value, "enum Position");
  if (!tagged) return std::unexpected(tagged.error());
  if (tagged->physical) {
    auto pair = commands::read_number_pair<std::int32_t>(*tagged->inner, "struct PhysicalPosition", "x", "y");
    if (!pair) return std::unexpected(pair.error());
    return commands::PositionSpec{
        .physical = true, .x = static_cast<double>(pair->first), .y = static_cast<double>(pair->second)};
  }
  auto pair = commands::read_number_pair<double>(*tagged->inner, "struct LogicalPosition", "x", "y");
  if (!pair) return std::unexpected(pair.error());
  return commands::PositionSpec{.physical = false, .x = pair->first, .y = pair->second};
}

}  // namespace talvenor::bridge
