#include "gtk/desktop/rgba_pixbuf.hpp"

#include <limits>

#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {

GObjectPtr<GdkPixbuf> pixbuf_from_rgba(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                       std::uint32_t height) {
  // Images from pages may have no pixels at all, which GdkPixbuf refuses.
  constexpr auto max_side = static_cast<std::uint32_t>(std::numeric_limits<int>::max() / 4);
  if (width == 0 || height == 0 || width > max_side || height > max_side) return {};
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  if (rgba.size() / row != height || rgba.size() % row != 0) return {};
  // The bytes are copied: the caller's buffer may go before the window does.
  const GBytesPtr pixels(g_bytes_new(rgba.data(), rgba.size()));
  return GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(pixels.get(), GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(width),
                                static_cast<int>(height), static_cast<int>(row)));
}

}  // namespace talvenor::gtk
