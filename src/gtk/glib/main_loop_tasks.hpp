#pragma once

#include <glib.h>

#include <memory>
#include <utility>

namespace talvenor::gtk {

// Runs `task` once, on a later turn of the main loop at `priority`. The
// loop's source owns the task: it goes once run, or unrun with the source.
template <class Task>
guint run_on_next_turn(int priority, Task task) {
  return g_idle_add_full(
      priority,
      [](gpointer owned) -> gboolean {
        (*static_cast<Task*>(owned))();
        return G_SOURCE_REMOVE;
      },
      std::make_unique<Task>(std::move(task)).release(),
      [](gpointer owned) { delete static_cast<Task*>(owned); });
}

// Frees an object on a later turn of the main loop: a signal handler running
// now may belong to it.
template <class T>
void delete_on_next_turn(std::unique_ptr<T> owned) {
  run_on_next_turn(G_PRIORITY_DEFAULT, [dead = std::move(owned)] {});
}

// Hands an object to a C callback that is called exactly once (an
// asynchronous call's ready callback), which takes it back with
// take_from_callback.
template <class T>
gpointer hand_to_callback(std::unique_ptr<T> owned) {
  return owned.release();
}

template <class T>
std::unique_ptr<T> take_from_callback(gpointer data) {
  return std::unique_ptr<T>(static_cast<T*>(data));
}

}  // namespace talvenor::gtk
