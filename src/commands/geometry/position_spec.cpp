#include "commands/geometry/position_spec.hpp"

#include <cstdint>

#include "bridge/json/expected_steps.hpp"
#include "commands/geometry/unit_tagged.hpp"

namespace talvenor::commands {

platform::LogicalPosition PositionSpec::to_logical(double scale) const {
  return {.x = commands::to_logical(physical, x, scale), .y = commands::to_logical(physical, y, scale)};
}

}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::PositionSpec, std::string> ArgumentTraits<commands::PositionSpec>::decode(
    const nlohmann::json& value) {
  using commands::PositionSpec;
  return and_then(
      commands::read_unit_tag(value, "enum Position"),
      [](const commands::UnitTagged& tagged) -> std::expected<PositionSpec, std::string> {
        const auto spec = [&](const auto& pair) {
          return PositionSpec{.physical = tagged.physical,
                              .x = static_cast<double>(pair.first),
                              .y = static_cast<double>(pair.second)};
        };
        const nlohmann::json& inner = *tagged.inner;
        if (tagged.physical) {
          return transform(
              commands::read_number_pair<std::int32_t>(inner, "struct PhysicalPosition", "x", "y"), spec);
        }
        return transform(commands::read_number_pair<double>(inner, "struct LogicalPosition", "x", "y"), spec);
      });
}

}  // namespace talvenor::bridge
