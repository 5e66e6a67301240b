#include "gtk/gtk_menu_image.hpp"

#include <limits>

namespace talvenor::platform::gtk {

GObjectPtr<GdkPixbuf> pixbuf_of(const presentation::MenuImage& image) {
  constexpr auto max_side = static_cast<std::uint32_t>(std::numeric_limits<int>::max() / 4);
  if (image.width == 0 || image.height == 0 || image.width > max_side || image.height > max_side) return {};
  const std::size_t row = static_cast<std::size_t>(image.width) * 4;
  if (image.rgba.size() / row != image.height || image.rgba.size() % row != 0) return {};
  GBytes* bytes = g_bytes_new(image.rgba.data(), image.rgba.size());
  auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
      gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                static_cast<int>(image.height), static_cast<int>(row)));
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace talvenor::platform::gtk
