/*
 * Turns a menu image into a pixbuf for icon entries, leaving validation to `pixbuf_from_rgba`.
 */
#include "gtk/gtk_menu_image.hpp"

#include "gtk/rgba_pixbuf.hpp"

namespace talvenor::platform::gtk {

GObjectPtr<GdkPixbuf> pixbuf_of(const presentation::MenuImage& image) {
  return pixbuf_from_rgba(image.rgba, image.width, image.height);
}

}  // namespace talvenor::platform::gtk
