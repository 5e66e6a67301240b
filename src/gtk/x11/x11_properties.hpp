#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace talvenor::gtk {

// A 32-bit CARDINAL property of an X window (the window manager's hints are
// such lists), read straight from the server; empty when it is not set, is of
// another type, or the window is gone.
std::vector<long> x11_cardinals(GdkDisplay* display, unsigned long window, const char* name);

}  // namespace talvenor::gtk
