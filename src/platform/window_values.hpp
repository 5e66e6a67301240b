#pragma once

#include <cstdint>

namespace talvenor::platform {

// Plain values that windows are made with and report.
enum class TitleBarStyle { visible, transparent, overlay };
enum class Theme { light, dark };

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct LogicalSize {
  double width = 0, height = 0;
  friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPosition {
  double x = 0, y = 0;
  friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

}  // namespace talvenor::platform
