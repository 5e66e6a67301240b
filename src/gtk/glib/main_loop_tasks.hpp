#pragma once

#include <glib.h>

#include <memory>

namespace talvenor::gtk {

// Frees an object on a later turn of the main loop: a signal handler running
// now may belong to it.
template <class T>
void delete_on_next_turn(std::unique_ptr<T> owned) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer dead) -> gboolean {
        delete static_cast<T*>(dead);
        return G_SOURCE_REMOVE;
      },
      owned.release(), nullptr);
}

}  // namespace talvenor::gtk
