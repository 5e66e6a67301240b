/*
 * Applies a click to the menu model, with the entry's kind deciding whether a mark flips and
 * whether an activation is posted.
 */
#include "presentation/menus/menu_activation.hpp"

#include "presentation/menus/menu_clickable_entry.hpp"

namespace talvenor::presentation {

bool activate_menu_entry(MenuEntry& entry, const MenuActivationPoster& post) {
  switch (entry.kind()) {
    case MenuEntryKind::check:
      static_cast<CheckMenuEntry&>(entry).toggle();
      break;
    case MenuEntryKind::plain:
    case MenuEntryKind::icon:
      break;
    case MenuEntryKind::root:
    case MenuEntryKind::group:
    case MenuEntryKind::stock:
      return false;
  }
  // An empty `post` gives false, though a check entry has already been toggled.
  if (post) post(MenuActivation{entry.id()});
  return static_cast<bool>(post);
}

}  // namespace talvenor::presentation
