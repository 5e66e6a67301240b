#include "gtk/desktop/session_bus.hpp"

#include <glib.h>

#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {

bool session_bus_present() {
  const char* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const GCharPtr socket(g_build_filename(g_get_user_runtime_dir(), "bus", nullptr));
  return g_file_test(socket.get(), G_FILE_TEST_EXISTS);
}

}  // namespace talvenor::gtk
