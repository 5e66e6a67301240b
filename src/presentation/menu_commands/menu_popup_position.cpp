/*
 * Reads the point at which a popup menu opens from a one-key object whose key names the unit and
 * whose value holds the coordinates.
 */
#include "presentation/menu_commands/menu_popup_position.hpp"

#include <array>
#include <string_view>

#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_value_errors.hpp"

namespace talvenor::bridge {

std::expected<presentation::PopupPosition, std::string> ArgumentTraits<presentation::PopupPosition>::decode(
    const nlohmann::json& value) {
  static constexpr std::array<std::string_view, 2> units = {"Physical", "Logical"};
  // Requiring exactly one key is also what makes reading value.begin() below valid.
  if (!value.is_object() || value.size() != 1) return std::unexpected(invalid_type(value, "enum Position"));
  const auto only = value.begin();
  const std::string& unit = only.key();
  const nlohmann::json& point = only.value();
  if (unit != "Physical" && unit != "Logical") return std::unexpected(unknown_variant(unit, units));
  // Further members of the point are ignored.
  if (!point.is_object() || !point.contains("x") || !point.contains("y"))
    return std::unexpected(invalid_type(point, "a position with `x` and `y`"));
  return and_then(ArgumentTraits<double>::decode(point.at("x")), [&](double x) {
    return transform(ArgumentTraits<double>::decode(point.at("y")), [&](double y) {
      // The unit is kept only as a flag: {"Logical": {"x": 10, "y": 20}} gives 10, 20 and false,
      // with no conversion between units here.
      return presentation::PopupPosition{x, y, unit == "Physical"};
    });
  });
}

}  // namespace talvenor::bridge
