/*
 * Turns an optional theme into GTK's program-wide dark preference, or hands that preference back
 * to the desktop when no theme is given.
 */
#include "platform/gtk/gtk_native_window.hpp"

namespace talvenor::platform::gtk {

void GtkNativeWindow::set_theme(std::optional<Theme> theme) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window_));
  if (!settings) return;
  constexpr const char* prefer_dark = "gtk-application-prefer-dark-theme";
  if (!theme) {
    // Back to what the desktop's settings say.
    gtk_settings_reset_property(settings, prefer_dark);
    return;
  }
  const gboolean dark = *theme == Theme::dark ? TRUE : FALSE;
  gboolean current = FALSE;
  g_object_get(settings, prefer_dark, &current, nullptr);
  // Setting an equal value would still notify, so dark asked for while already dark stops here.
  if (current != dark) g_object_set(settings, prefer_dark, dark, nullptr);
}

}  // namespace talvenor::platform::gtk
