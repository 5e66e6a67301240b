#pragma once

namespace talvenor::gtk {

// When the X display goes away under the program (a logout, the server
// killed), Xlib would end the process at once and the engine's web processes
// would be left behind, a stuck one spinning. From this call on, the program
// ends its web processes first and then exits with status 0, as for a
// hangup; the network process sees the program go and writes what pages
// stored, as on any end. Nothing on other displays (Wayland) changes.
void end_with_the_x_display();

}  // namespace talvenor::gtk
