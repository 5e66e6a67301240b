/*
 * Spells a shortcut as its held modifiers in a fixed order, then the key: shift and control with K
 * give Ctrl+Shift+K.
 */
#include "presentation/menu_accelerator.hpp"

namespace talvenor::presentation {

std::string accelerator_text(const MenuAccelerator& accelerator) {
  const MenuModifiers& held = accelerator.modifiers;
  std::string text;
  if (held.control) text += "Ctrl+";
  if (held.option) text += "Opt+";
  if (held.shift) text += "Shift+";
  if (held.command) text += "Cmd+";
  return text + accelerator.key;
}

}  // namespace talvenor::presentation
