#include "commands/geometry/pixel_spec.hpp"

#include <cstdint>

#include "bridge/json/expected_steps.hpp"
#include "commands/geometry/unit_tagged.hpp"

namespace talvenor::commands {

double PixelSpec::to_logical(double scale) const { return commands::to_logical(physical, value, scale); }

}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::PixelSpec, std::string> ArgumentTraits<commands::PixelSpec>::decode(
    const nlohmann::json& value) {
  using commands::PixelSpec;
  return and_then(commands::read_unit_tag(value, "enum Pixel"),
                  [](const commands::UnitTagged& tagged) -> std::expected<PixelSpec, std::string> {
                    const auto spec = [&](double length) {
                      return PixelSpec{.physical = tagged.physical, .value = length};
                    };
                    if (tagged.physical)
                      return transform(ArgumentTraits<std::uint32_t>::decode(*tagged.inner), spec);
                    return transform(ArgumentTraits<double>::decode(*tagged.inner), spec);
                  });
}

}  // namespace talvenor::bridge
