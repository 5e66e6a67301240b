#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>
#include <span>

#include "gtk/glib/gobject_ptr.hpp"

namespace talvenor::gtk {

// A pixbuf of its own copy of 8-bit RGBA rows, top to bottom; empty when
// there is no pixel, when the bytes are not width * height * 4, or when a
// row is longer than GdkPixbuf can hold.
GObjectPtr<GdkPixbuf> pixbuf_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                       std::uint32_t height);

}  // namespace talvenor::gtk
