#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>

#include "gtk/gobject_ptr.hpp"

namespace talvenor::platform::gtk {

// A pixbuf of its own copy of 8-bit RGBA rows, top to bottom; the caller has
// checked that there are width * height * 4 bytes.
GObjectPtr<GdkPixbuf> pixbuf_from_rgba(std::span<const std::uint8_t> rgba, int width, int height);

}  // namespace talvenor::platform::gtk
