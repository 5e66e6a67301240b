#pragma once

#include <gdk/gdk.h>

#include <optional>

#include "gtk/x11/x11_window_geometry.hpp"

namespace talvenor::gtk {

// A monitor's area and the part of it windows may use, in device pixels.
struct DeviceMonitorAreas {
  DeviceRect geometry;
  DeviceRect work_area;
};

// As the X server and the window manager give them, where GDK would round
// them to whole logical pixels; none off X11 or when the server does not
// list the monitor.
std::optional<DeviceMonitorAreas> x11_monitor_areas(GdkMonitor* monitor);

}  // namespace talvenor::gtk
