#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gtk/glib/gobject_ptr.hpp"
#include "presentation/menus/menu_image.hpp"

namespace talvenor::gtk {

// The image as a pixbuf; empty when its size and its pixel bytes disagree.
GObjectPtr<GdkPixbuf> pixbuf_of(const presentation::MenuImage& image);

}  // namespace talvenor::gtk
