#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/json/argument_traits.hpp"

namespace talvenor::commands {

// One length: {"Physical": N} in device pixels (unsigned 32-bit) or
// {"Logical": N} in logical points.
struct PixelSpec {
  bool physical = false;
  double value = 0;

  double to_logical(double scale) const;
  friend bool operator==(const PixelSpec&, const PixelSpec&) = default;
};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::PixelSpec> {
  static std::expected<commands::PixelSpec, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
