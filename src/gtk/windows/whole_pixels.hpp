#pragma once

#include <algorithm>
#include <cmath>

namespace talvenor::gtk {

// X11 keeps window sizes and positions in 16 bits.
inline constexpr int largest_extent = 32767;

// Logical pixels as GTK takes them: whole, within what the window system
// holds; not a number gives 0.
inline int whole_pixels(double logical) {
  if (!std::isfinite(logical)) return 0;
  return static_cast<int>(std::lround(std::clamp(logical, -double(largest_extent), double(largest_extent))));
}

// The longest side, in logical pixels, of a window drawn at `scale` device
// pixels to one: the window system's limit is in device pixels.
inline int longest_side(int scale) { return largest_extent / std::max(1, scale); }

// A window's side as GTK takes it: whole, from `least` to the longest side.
inline int window_side(double logical, int scale, int least = 1) {
  return std::clamp(whole_pixels(logical), least, longest_side(scale));
}

}  // namespace talvenor::gtk
