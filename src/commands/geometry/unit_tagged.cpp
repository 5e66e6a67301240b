#include "commands/geometry/unit_tagged.hpp"

#include <array>

#include "bridge/json/json_value_errors.hpp"

namespace talvenor::commands {

std::expected<UnitTagged, std::string> read_unit_tag(const nlohmann::json& value,
                                                     std::string_view enum_name) {
  static constexpr std::array<std::string_view, 2> units = {"Physical", "Logical"};
  if (!value.is_object() || value.size() != 1) return std::unexpected(bridge::invalid_type(value, enum_name));
  const auto only = value.begin();
  if (only.key() == units[0]) return UnitTagged{.physical = true, .inner = &only.value()};
  if (only.key() == units[1]) return UnitTagged{.physical = false, .inner = &only.value()};
  return std::unexpected(bridge::unknown_variant(only.key(), units));
}

}  // namespace talvenor::commands
