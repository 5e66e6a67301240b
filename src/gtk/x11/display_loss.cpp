#include "gtk/x11/display_loss.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "gtk/runtime/engine_processes.hpp"

namespace talvenor::gtk {
namespace {

// Xlib ends the process itself should this return: it does not.
[[noreturn]] int on_display_lost(Display*) {
  for (const auto& process : engine_processes()) {
    if (process.kind == EngineProcessKind::web) kill(process.pid, SIGKILL);
  }
  std::fputs("Talvenor: the display went away; the program ends\n", stderr);
  std::fflush(stderr);
  _exit(0);
}

}  // namespace

void end_with_the_x_display() {
  if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) XSetIOErrorHandler(on_display_lost);
}

}  // namespace talvenor::gtk
