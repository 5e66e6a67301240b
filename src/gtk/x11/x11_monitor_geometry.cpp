#include "gtk/x11/x11_monitor_geometry.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gtk/x11/x11_properties.hpp"

namespace talvenor::gtk {
namespace {

// A 32-bit property of the root window, as longs; empty when it is not set.
std::vector<long> root_cardinals(GdkDisplay* display, const std::string& name) {
  return x11_cardinals(display, DefaultRootWindow(GDK_DISPLAY_XDISPLAY(display)), name.c_str());
}

DeviceRect rect_at(const std::vector<long>& values, std::size_t index) {
  return {.x = static_cast<int>(values[index]),
          .y = static_cast<int>(values[index + 1]),
          .width = static_cast<int>(values[index + 2]),
          .height = static_cast<int>(values[index + 3])};
}

std::optional<DeviceRect> intersection(const DeviceRect& a, const DeviceRect& b) {
  const int left = std::max(a.x, b.x);
  const int top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return std::nullopt;
  return DeviceRect{.x = left, .y = top, .width = right - left, .height = bottom - top};
}

std::optional<DeviceRect> randr_geometry(GdkMonitor* monitor) {
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_monitor_get_display(monitor));
  const XID output = gdk_x11_monitor_get_output(monitor);
  int count = 0;
  const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> monitors(
      XRRGetMonitors(x, DefaultRootWindow(x), True, &count), &XRRFreeMonitors);
  for (int index = 0; monitors && index < count; ++index) {
    const XRRMonitorInfo& info = monitors.get()[index];
    if (std::find(info.outputs, info.outputs + info.noutput, output) == info.outputs + info.noutput) continue;
    return DeviceRect{.x = info.x, .y = info.y, .width = info.width, .height = info.height};
  }
  return std::nullopt;
}

// The window manager's work area over the monitor, read where GDK reads it:
// the per-monitor areas some desktops publish, else the desktop's one work
// area, which only the primary monitor takes.
std::optional<DeviceRect> published_work_area(GdkMonitor* monitor, const DeviceRect& geometry) {
  GdkDisplay* display = gdk_monitor_get_display(monitor);
  const std::vector<long> current = root_cardinals(display, "_NET_CURRENT_DESKTOP");
  const std::size_t desktop = current.empty() ? 0 : static_cast<std::size_t>(current.front());
  const std::vector<long> per_monitor = root_cardinals(display, "_GTK_WORKAREAS_D" + std::to_string(desktop));
  for (std::size_t index = 0; index + 4 <= per_monitor.size(); index += 4) {
    const DeviceRect area = rect_at(per_monitor, index);
    if (intersection(area, geometry)) return area;
  }
  if (!gdk_monitor_is_primary(monitor)) return geometry;
  const std::vector<long> whole = root_cardinals(display, "_NET_WORKAREA");
  if (whole.size() < (desktop + 1) * 4) return geometry;
  return intersection(rect_at(whole, desktop * 4), geometry).value_or(geometry);
}

// What GDK makes of a device rectangle at the scale.
GdkRectangle logical(const DeviceRect& rect, int scale) {
  return {rect.x / scale, rect.y / scale, rect.width / scale, rect.height / scale};
}

bool same(const GdkRectangle& a, const GdkRectangle& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

std::optional<DeviceMonitorAreas> x11_monitor_areas(GdkMonitor* monitor) {
  if (!monitor || !GDK_IS_X11_MONITOR(monitor)) return std::nullopt;
  GdkDisplay* display = gdk_monitor_get_display(monitor);
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  gdk_x11_display_error_trap_push(display);
  const std::optional<DeviceRect> geometry = randr_geometry(monitor);
  std::optional<DeviceRect> work_area;
  if (geometry) work_area = published_work_area(monitor, *geometry);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (!geometry || !work_area) return std::nullopt;
  // Only where GDK would say the same in logical pixels: otherwise it knows
  // something of the monitor this reading does not (a full-screen window
  // that takes the work area back, say), and its word stands.
  GdkRectangle gdk_geometry{};
  GdkRectangle gdk_work_area{};
  gdk_monitor_get_geometry(monitor, &gdk_geometry);
  gdk_monitor_get_workarea(monitor, &gdk_work_area);
  if (!same(logical(*geometry, scale), gdk_geometry) || !same(logical(*work_area, scale), gdk_work_area)) {
    return std::nullopt;
  }
  return DeviceMonitorAreas{.geometry = *geometry, .work_area = *work_area};
}

}  // namespace talvenor::gtk
