#pragma once

#include <variant>

#include "platform/window_values.hpp"

namespace talvenor::platform {

// What the native window reports, in the toolkit's logical pixels with the
// scale factor in force; the shell turns them into page events.

// The content area took a new size (one report per native notification).
struct WindowResized {
  LogicalSize content;
  double scale = 1;
};

// The window's outer top-left corner, in screen coordinates from the top-left
// of the main display. Reported after every resize and move, changed or not.
struct WindowMoved {
  LogicalPosition outer;
  double scale = 1;
};

struct WindowFocused {};
struct WindowBlurred {};

// The window's scale factor as it now is, with the content size at it.
struct WindowScaleChanged {
  double scale = 1;
  LogicalSize content;
};

// The desktop's light or dark preference as it now applies to the window.
struct WindowThemeChanged {
  Theme theme = Theme::light;
};

using WindowEvent = std::variant<WindowResized, WindowMoved, WindowFocused, WindowBlurred, WindowScaleChanged,
                                 WindowThemeChanged>;

}  // namespace talvenor::platform
