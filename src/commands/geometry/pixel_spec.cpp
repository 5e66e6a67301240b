#include "commands/geometry/pixel_spec.hpp"

#include <cstdint>

#include "commands/geometry/unit_tagged.hpp"

namespace talvenor::commands {

double PixelSpec::to_logical(double scale) const { return commands::to_logical(physical, value, scale); }

}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::PixelSpec, std::string> ArgumentTraits<commands::PixelSpec>::decode(
    const nlohmann::json& value) {
  auto tagged = commands::read_unit_tag(value, "enum Pixel");
  if (!tagged) return std::unexpected(tagged.error());
  if (tagged->physical) {
    auto length = ArgumentTraits<std::uint32_t>::decode(*tagged->inner);
    if (!length) return std::unexpected(length.error());
    return commands::PixelSpec{.physical = true, .value = static_cast<double>(*length)};
  }
  auto length = ArgumentTraits<double>::decode(*tagged->inner);
  if (!length) return std::unexpected(length.error());
  return commands::PixelSpec{.physical = false, .value = static_cast<double>(*length)};
}

}  // namespace talvenor::bridge
