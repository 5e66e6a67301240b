/*
 * Turns the RGBA pixels of menu icons and About logos into GTK-ready pixbufs.
 */
#include "gtk/menus/gtk_menu_image.hpp"

#include "gtk/desktop/rgba_pixbuf.hpp"

namespace talvenor::gtk {

GObjectPtr<GdkPixbuf> pixbuf_of(const presentation::MenuImage& image) {
  return pixbuf_from_rgba(image.rgba, image.width, image.height);
}

}  // namespace talvenor::gtk
