#include "gtk/rgba_pixbuf.hpp"

namespace talvenor::platform::gtk {

GObjectPtr<GdkPixbuf> pixbuf_from_rgba(std::span<const std::uint8_t> rgba, int width, int height) {
  // The bytes are copied: the caller's buffer may go before the window does.
  GBytes* pixels = g_bytes_new(rgba.data(), rgba.size());
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, width, height, width * 4));
  g_bytes_unref(pixels);
  return pixbuf;
}

}  // namespace talvenor::platform::gtk
