#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/json/argument_traits.hpp"
#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_value_errors.hpp"

namespace talvenor::commands {

// The outer form shared by size, position and pixel arguments:
// {"Physical": INNER} (device pixels) or {"Logical": INNER} (logical points).
struct UnitTagged {
  bool physical = false;
  const nlohmann::json* inner = nullptr;
};

// `enum_name` is what a value of another shape is told it should be
// ("enum Size").
std::expected<UnitTagged, std::string> read_unit_tag(const nlohmann::json& value, std::string_view enum_name);

// Two numbers named `first` and `second`, given as an object with those
// members or as a two-element array; `record` names the pair in errors
// ("struct PhysicalSize").
template <class Number>
std::expected<std::pair<Number, Number>, std::string> read_number_pair(const nlohmann::json& value,
                                                                       std::string_view record,
                                                                       std::string_view first,
                                                                       std::string_view second) {
  const nlohmann::json* a = nullptr;
  const nlohmann::json* b = nullptr;
  if (value.is_array()) {
    if (value.size() != 2) {
      return std::unexpected(bridge::invalid_length(value.size(), std::string(record) + " with 2 elements"));
    }
    a = &value[0];
    b = &value[1];
  } else if (value.is_object()) {
    const auto found_a = value.find(first);
    if (found_a == value.end()) return std::unexpected(bridge::missing_field(first));
    const auto found_b = value.find(second);
    if (found_b == value.end()) return std::unexpected(bridge::missing_field(second));
    a = &*found_a;
    b = &*found_b;
  } else {
    return std::unexpected(bridge::invalid_type(value, record));
  }
  return bridge::and_then(bridge::ArgumentTraits<Number>::decode(*a), [b](Number first_value) {
    return bridge::transform(bridge::ArgumentTraits<Number>::decode(*b), [first_value](Number second_value) {
      return std::pair{first_value, second_value};
    });
  });
}

// A logical value from one given in either unit, with the target's scale.
inline double to_logical(bool physical, double value, double scale) {
  return physical ? value / scale : value;
}

}  // namespace talvenor::commands
