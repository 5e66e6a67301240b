#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "gtk/gobject_ptr.hpp"
#include "presentation/menu_image.hpp"

namespace talvenor::platform::gtk {

// The image as a pixbuf; empty when its size and its pixel bytes disagree.
GObjectPtr<GdkPixbuf> pixbuf_of(const presentation::MenuImage& image);

}  // namespace talvenor::platform::gtk
