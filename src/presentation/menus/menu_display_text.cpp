/*
 * Strips mnemonic marks from a menu text in one left-to-right pass.
 */
#include "presentation/menus/menu_display_text.hpp"

namespace talvenor::presentation {

std::string menu_display_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      shown += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '&') {
      shown += '&';
      // Skips the pair's second "&", so "&&&" shows one "&": the third stands alone.
      ++i;
    }
  }
  return shown;
}

}  // namespace talvenor::presentation
