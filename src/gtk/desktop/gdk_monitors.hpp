#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "platform/window_values.hpp"

namespace talvenor::gtk {

// The display's monitor as the shell sees it; none when the display does not
// list it. Its name is the one the display reports, else "Monitor N" by its
// place in the display's list, so that every query names it alike.
std::optional<platform::Monitor> describe_monitor(GdkDisplay* display, GdkMonitor* monitor);

// The monitor whose area holds the point; none when the point is off every
// monitor (GDK's own lookup would give the nearest one instead).
GdkMonitor* monitor_holding(GdkDisplay* display, platform::LogicalPosition point);

// The monitor's place in the display's list; none when it is not listed.
std::optional<int> monitor_index(GdkDisplay* display, GdkMonitor* monitor);

// The display's primary monitor, else its first; null with no monitor at all.
GdkMonitor* main_monitor(GdkDisplay* display);

}  // namespace talvenor::gtk
