#pragma once

namespace talvenor::gtk {

// Whether a session bus is there to be reached. GLib finds it through the
// variable or the runtime folder's socket; with neither, it would try to
// start one of its own, which is not ours to do.
bool session_bus_present();

}  // namespace talvenor::gtk
