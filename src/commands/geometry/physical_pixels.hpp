#pragma once

#include <cstdint>

namespace talvenor::commands {

// Logical values times the scale factor, rounded to the nearest whole number
// (halves away from zero) and clamped to the type's range; a value that is
// not a number gives 0.
std::uint32_t physical_length(double logical, double scale);
std::int32_t physical_coordinate(double logical, double scale);

}  // namespace talvenor::commands
