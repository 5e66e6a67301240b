#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/json/argument_traits.hpp"
#include "platform/window_values.hpp"

namespace talvenor::commands {

// A position argument: {"Physical": {"x", "y"}} in device pixels (signed
// 32-bit) or {"Logical": {...}} in logical points; the inner object may also
// be an [x, y] array.
struct PositionSpec {
  bool physical = false;
  double x = 0;
  double y = 0;

  // In the logical pixels of a target with this scale factor.
  platform::LogicalPosition to_logical(double scale) const;
  friend bool operator==(const PositionSpec&, const PositionSpec&) = default;
};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::PositionSpec> {
  static std::expected<commands::PositionSpec, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
