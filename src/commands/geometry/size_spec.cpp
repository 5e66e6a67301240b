#include "commands/geometry/size_spec.hpp"

#include <cstdint>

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
  auto tagged = commands::read_unit_tag(value, "enum Size");
  if (!tagged) return std::unexpected(tagged.error());
  if (tagged->physical) {
    auto pair =
        commands::read_number_pair<std::uint32_t>(*tagged->inner, "struct PhysicalSize", "width", "height");
    if (!pair) return std::unexpected(pair.error());
    return commands::SizeSpec{.physical = true,
                              .width = static_cast<double>(pair->first),
                              .height = static_cast<double>(pair->second)};
  }
  auto pair = commands::read_number_pair<double>(*tagged->inner, "struct LogicalSize", "width", "height");
  if (!pair) return std::unexpected(pair.error());
  return commands::SizeSpec{.physical = false, .width = pair->first, .height = pair->second};
}

}  // namespace talvenor::bridge
