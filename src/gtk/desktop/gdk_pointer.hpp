#pragma once

#include <gdk/gdk.h>

#include "platform/window_values.hpp"

namespace talvenor::gtk {

// The pointer of the display's default seat; null on a display without one.
GdkDevice* display_pointer(GdkDisplay* display);

// Where that pointer is, from the top-left of the main display; the origin
// when there is none.
platform::LogicalPosition pointer_position(GdkDisplay* display);

}  // namespace talvenor::gtk
