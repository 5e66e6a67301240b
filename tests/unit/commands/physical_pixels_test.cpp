#include "commands/geometry/physical_pixels.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace talvenor::commands {
namespace {

TEST(PhysicalPixels, RoundHalvesAwayFromZeroClampAndNotANumberGivesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double logical, scale;
    std::uint32_t length;
    std::int32_t coordinate;
  };
  // 720.25 × 2 is 1440.5 and rounds to 1441. -2.5 rounds to -3 as a coordinate but is held at 0 as
  // a length. The lowest coordinate is written as a subtraction because 2147483648 does not fit an
  // int.
  for (const Case& c : std::vector<Case>{{100, 1, 100, 100},
                                         {100.5, 1, 101, 101},
                                         {-0.5, 1, 0, -1},
                                         {-2.5, 1, 0, -3},
                                         {720.25, 2, 1441, 1441},
                                         {1.25, 1.5, 2, 2},
                                         {1e12, 1, 4294967295u, 2147483647},
                                         {-1e12, 1, 0, -2147483647 - 1},
                                         {nan, 1, 0, 0},
                                         {10, nan, 0, 0},
                                         {inf, 1, 4294967295u, 2147483647}}) {
    EXPECT_EQ(physical_length(c.logical, c.scale), c.length) << c.logical << " × " << c.scale;
    EXPECT_EQ(physical_coordinate(c.logical, c.scale), c.coordinate) << c.logical << " × " << c.scale;
  }
}

}  // namespace
}  // namespace talvenor::commands
