#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace talvenor::app {

// Pixels of an image: 8-bit red, green, blue and alpha per pixel, rows top to
// bottom.
struct RgbaImageView {
  std::span<const std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

inline constexpr std::uint32_t default_window_icon_width = 32;
inline constexpr std::uint32_t default_window_icon_height = 32;
inline constexpr std::size_t default_window_icon_size =
    std::size_t{default_window_icon_width} * default_window_icon_height * 4;

// The application icon at 32 x 32, drawn from the same artwork as icons/.
std::span<const std::uint8_t, default_window_icon_size> default_window_icon_rgba();

inline RgbaImageView default_window_icon() {
  return {default_window_icon_rgba(), default_window_icon_width, default_window_icon_height};
}

}  // namespace talvenor::app
