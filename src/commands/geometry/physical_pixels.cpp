#include "commands/geometry/physical_pixels.hpp"

#include <cmath>
#include <limits>

namespace talvenor::commands {
namespace {

template <class Integer>
Integer to_physical(double logical, double scale) {
  const double value = std::round(logical * scale);
  if (std::isnan(value)) return 0;
  constexpr auto lowest = static_cast<double>(std::numeric_limits<Integer>::min());
  constexpr auto highest = static_cast<double>(std::numeric_limits<Integer>::max());
  if (value <= lowest) return std::numeric_limits<Integer>::min();
  if (value >= highest) return std::numeric_limits<Integer>::max();
  return static_cast<Integer>(value);
}

}  // namespace

std::uint32_t physical_length(double logical, double scale) {
  return to_physical<std::uint32_t>(logical, scale);
}

std::int32_t physical_coordinate(double logical, double scale) {
  return to_physical<std::int32_t>(logical, scale);
}

}  // namespace talvenor::commands
