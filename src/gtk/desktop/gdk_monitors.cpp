#include "gtk/desktop/gdk_monitors.hpp"

#include <string>

#include "gtk/x11/x11_monitor_geometry.hpp"

namespace talvenor::gtk {
namespace {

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

platform::LogicalPosition position_of(const GdkRectangle& area) {
  return {static_cast<double>(area.x), static_cast<double>(area.y)};
}

platform::LogicalSize size_of(const GdkRectangle& area) {
  return {static_cast<double>(area.width), static_cast<double>(area.height)};
}

platform::LogicalPosition position_of(const DeviceRect& area, double scale) {
  return {area.x / scale, area.y / scale};
}

platform::LogicalSize size_of(const DeviceRect& area, double scale) {
  return {area.width / scale, area.height / scale};
}

// The monitor's area and work area in logical pixels, exact where the window
// system gives device pixels that GDK would round.
struct Areas {
  platform::LogicalPosition position;
  platform::LogicalSize size;
  platform::LogicalPosition work_position;
  platform::LogicalSize work_size;
};

Areas areas_of(GdkMonitor* monitor, double scale) {
  if (const auto device = x11_monitor_areas(monitor)) {
    return {position_of(device->geometry, scale), size_of(device->geometry, scale),
            position_of(device->work_area, scale), size_of(device->work_area, scale)};
  }
  GdkRectangle geometry{};
  GdkRectangle work_area{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  return {position_of(geometry), size_of(geometry), position_of(work_area), size_of(work_area)};
}

}  // namespace

std::optional<int> monitor_index(GdkDisplay* display, GdkMonitor* monitor) {
  if (!monitor) return std::nullopt;
  const int count = gdk_display_get_n_monitors(display);
  for (int index = 0; index < count; ++index) {
    if (gdk_display_get_monitor(display, index) == monitor) return index;
  }
  return std::nullopt;
}

std::optional<platform::Monitor> describe_monitor(GdkDisplay* display, GdkMonitor* monitor) {
  const std::optional<int> index = monitor_index(display, monitor);
  if (!index) return std::nullopt;
  const auto scale = static_cast<double>(gdk_monitor_get_scale_factor(monitor));
  const Areas areas = areas_of(monitor, scale);
  return platform::Monitor{.name = monitor_name(monitor, *index),
                           .position = areas.position,
                           .size = areas.size,
                           .work_position = areas.work_position,
                           .work_size = areas.work_size,
                           .scale = scale};
}

GdkMonitor* monitor_holding(GdkDisplay* display, platform::LogicalPosition point) {
  const int count = gdk_display_get_n_monitors(display);
  for (int index = 0; index < count; ++index) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, index);
    const Areas areas = areas_of(monitor, gdk_monitor_get_scale_factor(monitor));
    if (point.x >= areas.position.x && point.x < areas.position.x + areas.size.width &&
        point.y >= areas.position.y && point.y < areas.position.y + areas.size.height) {
      return monitor;
    }
  }
  return nullptr;
}

GdkMonitor* main_monitor(GdkDisplay* display) {
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor ? monitor : gdk_display_get_monitor(display, 0);
}

}  // namespace talvenor::gtk
