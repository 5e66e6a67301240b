#include "gtk/gdk_pointer.hpp"

namespace talvenor::platform::gtk {

GdkDevice* display_pointer(GdkDisplay* display) {
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

LogicalPosition pointer_position(GdkDisplay* display) {
  GdkDevice* pointer = display_pointer(display);
  if (!pointer) return {};
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return {static_cast<double>(x), static_cast<double>(y)};
}

}  // namespace talvenor::platform::gtk
