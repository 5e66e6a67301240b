#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>

#include "bridge/json/json_record.hpp"
#include "commands/geometry/pixel_spec.hpp"
#include "platform/window_values.hpp"

namespace talvenor::commands {

// The bounds of a window's size, each optional ("minWidth", "minHeight",
// "maxWidth", "maxHeight"); an absent one is unbounded.
struct SizeLimits {
  std::optional<PixelSpec> min_width, min_height, max_width, max_height;

  platform::SizeConstraints to_logical(double scale) const;
  friend bool operator==(const SizeLimits&, const SizeLimits&) = default;

  static constexpr auto fields = std::tuple{
      bridge::optional("minWidth", &SizeLimits::min_width),
      bridge::optional("minHeight", &SizeLimits::min_height),
      bridge::optional("maxWidth", &SizeLimits::max_width),
      bridge::optional("maxHeight", &SizeLimits::max_height),
  };
  static constexpr bridge::RecordForm form{.expected = "struct WindowSizeConstraints"};
};

}  // namespace talvenor::commands
