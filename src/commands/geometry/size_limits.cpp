#include "commands/geometry/size_limits.hpp"

#include <array>
#include <utility>

namespace talvenor::commands {
namespace {

using Bound = std::optional<PixelSpec> SizeLimits::*;

constexpr std::array<std::pair<std::string_view, Bound>, 4> bounds = {{
    {"minWidth", &SizeLimits::min_width},
    {"minHeight", &SizeLimits::min_height},
    {"maxWidth", &SizeLimits::max_width},
    {"maxHeight", &SizeLimits::max_height},
}};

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

namespace talvenor::bridge {

std::expected<commands::SizeLimits, std::string> ArgumentTraits<commands::SizeLimits>::decode(
    const nlohmann::json& value) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "struct WindowSizeConstraints"));
  commands::SizeLimits limits;
  for (const auto& [name, member] : commands::bounds) {
    const auto found = value.find(name);
    if (found == value.end() || found->is_null()) continue;
    auto bound = ArgumentTraits<commands::PixelSpec>::decode(*found);
    if (!bound) return std::unexpected(bound.error());
    limits.*member = *bound;
  }
  return limits;
}

}  // namespace talvenor::bridge
