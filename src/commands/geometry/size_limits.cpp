#include "commands/geometry/size_limits.hpp"

namespace talvenor::commands {
namespace {

std::optional<double> logical(const std::optional<PixelSpec>& bound, double scale) {
  if (!bound) return std::nullopt;
  return bound->to_logical(scale);
}

}  // namespace

platform::SizeConstraints SizeLimits::to_logical(double scale) const {
  return {.min_width = logical(min_width, scale),
          .min_height = logical(min_height, scale),
          .max_width = logical(max_width, scale),
          .max_height = logical(max_height, scale)};
}

}  // namespace talvenor::commands
