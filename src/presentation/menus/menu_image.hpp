#pragma once

#include <cstdint>
#include <vector>

namespace talvenor::presentation {

// An image shown by a menu entry or the About panel: `width` × `height` pixels,
// four bytes each (red, green, blue, alpha), rows top to bottom.
struct MenuImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba{};

  friend bool operator==(const MenuImage&, const MenuImage&) = default;
};

}  // namespace talvenor::presentation
