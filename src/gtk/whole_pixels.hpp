#pragma once

#include <algorithm>
#include <cmath>

namespace talvenor::platform::gtk {

// X11 keeps window sizes and positions in 16 bits.
inline constexpr int largest_extent = 32767;

// Logical pixels as GTK takes them: whole, within what the window system
// holds; not a number gives 0.
inline int whole_pixels(double logical) {
  if (!std::isfinite(logical)) return 0;
  return static_cast<int>(std::lround(std::clamp(logical, -double(largest_extent), double(largest_extent))));
}

}  // namespace talvenor::platform::gtk
