#include "gtk/desktop/gdk_pointer.hpp"

namespace talvenor::gtk {

GdkDevice* display_pointer(GdkDisplay* display) {
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

platform::LogicalPosition pointer_position(GdkDisplay* display) {
  GdkDevice* pointer = display_pointer(display);
  if (!pointer) return {};
  // With halves at scale 2: device pixel 777 is 388.5, which the whole-pixel
  // query would round away.
  double x = 0;
  double y = 0;
  gdk_device_get_position_double(pointer, nullptr, &x, &y);
  return {x, y};
}

}  // namespace talvenor::gtk
