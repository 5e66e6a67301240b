#include "gtk/gdk_monitors.hpp"

#include <string>

namespace talvenor::platform::gtk {
namespace {

// An empty text counts as missing, like null. The fallback number starts at one, so index 0
// becomes "Monitor 1".
std::string monitor_name(GdkMonitor* monitor, int index) {
  const char* manufacturer = gdk_monitor_get_manufacturer(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  const bool has_manufacturer = manufacturer && *manufacturer;
  const bool has_model = model && *model;
  if (has_manufacturer && has_model) return std::string(manufacturer) + " " + model;
  if (has_model) return model;
  if (has_manufacturer) return manufacturer;
  return "Monitor " + std::to_string(index + 1);
}

LogicalPosition position_of(const GdkRectangle& area) {
  return {static_cast<double>(area.x), static_cast<double>(area.y)};
}

LogicalSize size_of(const GdkRectangle& area) {
  return {static_cast<double>(area.width), static_cast<double>(area.height)};
}

}  // namespace

// Monitors are matched by pointer, so the result holds only for the list as it is now; plugging or
// unplugging a monitor can shift the places.
std::optional<int> monitor_index(GdkDisplay* display, GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  const int count = gdk_display_get_n_monitors(display);
  for (int index = 0; index < count; ++index) {
    if (gdk_display_get_monitor(display, index) == monitor) return index;
  }
  return std::nullopt;
}

std::optional<Monitor> describe_monitor(GdkDisplay* display, GdkMonitor* monitor) {
  const std::optional<int> index = monitor_index(display, monitor);
  if (!index) return std::nullopt;
  GdkRectangle geometry{};
  GdkRectangle work_area{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  return Monitor{.name = monitor_name(monitor, *index),
                 .position = position_of(geometry),
                 .size = size_of(geometry),
                 .work_position = position_of(work_area),
                 .work_size = size_of(work_area),
                 .scale = static_cast<double>(gdk_monitor_get_scale_factor(monitor))};
}

GdkMonitor* monitor_holding(GdkDisplay* display, LogicalPosition point) {
  const int count = gdk_display_get_n_monitors(display);
  for (int index = 0; index < count; ++index) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, index);
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    if (point.x >= geometry.x && point.x < geometry.x + geometry.width && point.y >= geometry.y &&
        point.y < geometry.y + geometry.height) {
      return monitor;
    }
  }
  return nullptr;
}

GdkMonitor* main_monitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // GDK returns null for a place outside the list, so a display without monitors gives null here
  // too.
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace talvenor::platform::gtk
