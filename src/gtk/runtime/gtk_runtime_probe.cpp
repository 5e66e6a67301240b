#include "gtk/runtime/gtk_runtime_probe.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {
namespace {

GtkWindow* toplevel_titled(std::string_view title) {
  const GListPtr toplevels(gtk_window_list_toplevels());
  for (GList* item = toplevels.get(); item; item = item->next) {
    const char* text = gtk_window_get_title(GTK_WINDOW(item->data));
    if (text && title == text) return GTK_WINDOW(item->data);
  }
  return nullptr;
}

}  // namespace

bool turn_main_loop_until(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  bool expired = false;
  // Wakes the blocking iteration below when nothing else happens.
  const guint timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(patience.count()),
      [](gpointer flag) -> gboolean {
        *static_cast<bool*>(flag) = true;
        return G_SOURCE_REMOVE;
      },
      &expired, nullptr);
  while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
  if (!expired) g_source_remove(timer);
  return done();
}

bool press_close_button(std::string_view title) {
  GtkWindow* window = toplevel_titled(title);
  if (!window) return false;
  gtk_window_close(window);
  return true;
}

bool window_placed(std::string_view title) {
  GtkWindow* window = toplevel_titled(title);
  GdkWindow* native = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
  // GDK takes a window as shown when it asks for it, and the window system
  // as soon as the window itself is mapped.
  if (!native || (gdk_window_get_state(native) & GDK_WINDOW_STATE_WITHDRAWN) != 0) return false;
  if (!GDK_IS_X11_WINDOW(native)) return true;
  // A window manager maps its client inside a frame of its own, and shows
  // the frame once it has placed it: the client is viewable from then on.
  XWindowAttributes attributes{};
  return XGetWindowAttributes(GDK_WINDOW_XDISPLAY(native), GDK_WINDOW_XID(native), &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

std::optional<WindowHints> window_hints(std::string_view title) {
  GtkWindow* window = toplevel_titled(title);
  if (!window) return std::nullopt;
  // The states the window manager confirmed; before the window is shown, none.
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  const GdkWindowState state = native ? gdk_window_get_state(native) : GdkWindowState{};
  WindowHints hints{
      .skips_taskbar = gtk_window_get_skip_taskbar_hint(window) != FALSE,
      .kept_above = (state & GDK_WINDOW_STATE_ABOVE) != 0,
      .kept_below = (state & GDK_WINDOW_STATE_BELOW) != 0,
      .on_all_workspaces = (state & GDK_WINDOW_STATE_STICKY) != 0,
      .owner_title = std::nullopt,
  };
  if (GtkWindow* owner = gtk_window_get_transient_for(window)) {
    const char* text = gtk_window_get_title(owner);
    hints.owner_title = text ? text : "";
  }
  return hints;
}

}  // namespace talvenor::gtk
