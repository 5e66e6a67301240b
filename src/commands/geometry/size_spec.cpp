#include "commands/geometry/size_spec.hpp"

#include <cstdint>

#include "bridge/json/expected_steps.hpp"
#include "commands/geometry/unit_tagged.hpp"

namespace talvenor::commands {

platform::LogicalSize SizeSpec::to_logical(double scale) const {
  return {.width = commands::to_logical(physical, width, scale),
          .height = commands::to_logical(physical, height, scale)};
}

}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::SizeSpec, std::string> ArgumentTraits<commands::SizeSpec>::decode(
    const nlohmann::json& value) {
  using commands::SizeSpec;
  return and_then(
      commands::read_unit_tag(value, "enum Size"),
      [](const commands::UnitTagged& tagged) -> std::expected<SizeSpec, std::string> {
        const auto spec = [&](const auto& pair) {
          return SizeSpec{.physical = tagged.physical,
                          .width = static_cast<double>(pair.first),
                          .height = static_cast<double>(pair.second)};
        };
        const nlohmann::json& inner = *tagged.inner;
        if (tagged.physical) {
          return transform(
              commands::read_number_pair<std::uint32_t>(inner, "struct PhysicalSize", "width", "height"),
              spec);
        }
        return transform(commands::read_number_pair<double>(inner, "struct LogicalSize", "width", "height"),
                         spec);
      });
}

}  // namespace talvenor::bridge
