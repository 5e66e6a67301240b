#pragma once

#include <functional>

#include "presentation/menus/menu_entry.hpp"
#include "presentation/menus/menu_entry_id.hpp"

namespace talvenor::presentation {

// A click on a plain, check or icon entry, as the application's event loop
// receives it.
struct MenuActivation {
  MenuEntryId id;

  friend bool operator==(const MenuActivation&, const MenuActivation&) = default;
};

// Posts an activation to the application's event loop, where the menu
// command family picks it up. Must not run the activation's handling inline.
using MenuActivationPoster = std::function<void(MenuActivation)>;

// What a click on `entry` does in the model: a check entry inverts its mark
// first, then a plain, check or icon entry posts one activation with its id.
// Stock entries (whose action the native side performs) and containers post
// none. Returns whether an activation was posted.
bool activate_menu_entry(MenuEntry& entry, const MenuActivationPoster& post);

}  // namespace talvenor::presentation
