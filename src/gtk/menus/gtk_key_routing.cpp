#include "gtk/menus/gtk_key_routing.hpp"

#include <webkit2/webkit2.h>

#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/menus/unresponsive_keys.hpp"

namespace talvenor::gtk {
namespace {

// The engine answers a key press asynchronously: the web view stops the
// event at once and sends it to the web process. When the page leaves it
// unhandled (no preventDefault, no editing action), the engine marks the web
// view to let the next press through and dispatches a copy of the event to the
// window again. So the first pass ends at the web view, and the second reaches
// the accelerators below only for keys the page did not take.
// A page that does not answer has its presses timed (see UnresponsiveKeys).
gboolean on_key_press(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  GtkWindow* window = GTK_WINDOW(widget);
  auto* unanswered = static_cast<UnresponsiveKeys*>(data);
  if (unanswered->replayed_for_menu(event)) {
    // The shortcut may close the window: it stays until the handler is done.
    const auto held = GObjectPtr<GtkWindow>::retain(window);
    gtk_window_activate_key(window, event);
    return GDK_EVENT_STOP;
  }
  GtkWidget* focus = gtk_window_get_focus(window);
  if (!focus || !WEBKIT_IS_WEB_VIEW(focus)) return GDK_EVENT_PROPAGATE;

  if (unanswered->menu_took_it_first(WEBKIT_WEB_VIEW(focus), event)) return GDK_EVENT_STOP;
  if (gtk_window_propagate_key_event(window, event)) {
    unanswered->handed_to_page(WEBKIT_WEB_VIEW(focus), event);
    return GDK_EVENT_STOP;
  }
  if (unanswered->handed_back(event)) return GDK_EVENT_STOP;
  if (gtk_window_activate_key(window, event)) return GDK_EVENT_STOP;
  // What the window's own handler would do last: its key bindings.
  gtk_bindings_activate_event(G_OBJECT(window), event);
  // Stopped in every case: the default handler would give the event to the
  // web view once more, and the page would see the key twice.
  return GDK_EVENT_STOP;
}

}  // namespace

void route_keys_to_page_first(GtkWindow* window, SignalConnections& connections) {
  connections.connect(window, "key-press-event", on_key_press, &UnresponsiveKeys::attach(window));
}

}  // namespace talvenor::gtk
