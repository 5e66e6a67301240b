#pragma once

#include <gtk/gtk.h>

#include "gtk/glib/signal_connection.hpp"

namespace talvenor::gtk {

// Makes a window hand each key press to its focused web view before its menu
// accelerators, so that the page sees a shortcut first and the menu acts only
// when the page did not take it. GTK's own order (accelerators first) stays
// for any other focused widget. The handler is kept in `connections`.
void route_keys_to_page_first(GtkWindow* window, SignalConnections& connections);

}  // namespace talvenor::gtk
