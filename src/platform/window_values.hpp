#pragma once

#include <cstdint>
#include <optional>
#include <string>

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

// Each bound in logical pixels; absent means unbounded.
struct SizeConstraints {
  std::optional<double> min_width, min_height, max_width, max_height;
  friend bool operator==(const SizeConstraints&, const SizeConstraints&) = default;
};

// One display attached to the desktop, in logical pixels from the top-left
// of the main display, with its own scale factor.
struct Monitor {
  std::string name;
  LogicalPosition position;
  LogicalSize size;
  LogicalPosition work_position;
  LogicalSize work_size;
  double scale = 1;
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

}  // namespace talvenor::platform
