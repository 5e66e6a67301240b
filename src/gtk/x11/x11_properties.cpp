#include "gtk/x11/x11_properties.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <memory>

namespace talvenor::gtk {

std::vector<long> x11_cardinals(GdkDisplay* display, unsigned long window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A window the server has already let go of answers with an error, which
  // must not end the program.
  gdk_x11_display_error_trap_push(display);
  const int status = XGetWindowProperty(GDK_DISPLAY_XDISPLAY(display), window,
                                        gdk_x11_get_xatom_by_name_for_display(display, name), 0, G_MAXLONG,
                                        False, XA_CARDINAL, &type, &format, &count, &after, &data);
  gdk_x11_display_error_trap_pop_ignored(display);
  const std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
  if (status != Success || type != XA_CARDINAL || format != 32 || !data) return {};
  // Format 32 arrives as longs, whatever their size.
  const auto* values = reinterpret_cast<const long*>(data);
  return {values, values + count};
}

}  // namespace talvenor::gtk
