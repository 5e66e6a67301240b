#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "bridge/routing/argument_decoder.hpp"
#include "commands/geometry/pixel_spec.hpp"
#include "platform/window_values.hpp"

namespace talvenor::commands {

// The bounds of a window's size, each optional ("minWidth", "minHeight",
// "maxWidth", "maxHeight"); an absent one is unbounded.
struct SizeLimits {
  std::optional<PixelSpec> min_width, min_height, max_width, max_height;

  platform::SizeConstraints to_logical(double scale) const;
  friend bool operator==(const SizeLimits&, const SizeLimits&) = default;
};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::SizeLimits> {
  static std::expected<commands::SizeLimits, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
