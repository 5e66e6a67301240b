#include "gtk/desktop/gtk_screen.hpp"

#include <gdk/gdk.h>

#include "gtk/desktop/gdk_monitors.hpp"
#include "gtk/desktop/gdk_pointer.hpp"

namespace talvenor::gtk {

std::vector<platform::Monitor> GtkScreen::monitors() const {
  GdkDisplay* display = gdk_display_get_default();
  std::vector<platform::Monitor> found;
  const int count = gdk_display_get_n_monitors(display);
  for (int index = 0; index < count; ++index) {
    if (auto monitor = describe_monitor(display, gdk_display_get_monitor(display, index))) {
      found.push_back(std::move(*monitor));
    }
  }
  return found;
}

std::optional<platform::Monitor> GtkScreen::primary_monitor() const {
  GdkDisplay* display = gdk_display_get_default();
  return describe_monitor(display, main_monitor(display));
}

std::optional<platform::Monitor> GtkScreen::monitor_at(platform::LogicalPosition point) const {
  GdkDisplay* display = gdk_display_get_default();
  return describe_monitor(display, monitor_holding(display, point));
}

platform::LogicalPosition GtkScreen::cursor_position() const {
  return pointer_position(gdk_display_get_default());
}

}  // namespace talvenor::gtk
