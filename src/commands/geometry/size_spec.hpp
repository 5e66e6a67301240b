#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/json/argument_traits.hpp"
#include "platform/window_values.hpp"

namespace talvenor::commands {

// A size argument: {"Physical": {"width", "height"}} in device pixels
// (unsigned 32-bit) or {"Logical": {...}} in logical points; the inner object
// may also be a [width, height] array.
struct SizeSpec {
  bool physical = false;
  double width = 0;
  double height = 0;

  // In the logical pixels of a target with this scale factor.
  platform::LogicalSize to_logical(double scale) const;
  friend bool operator==(const SizeSpec&, const SizeSpec&) = default;
};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::SizeSpec> {
  static std::expected<commands::SizeSpec, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
