#pragma once

#include <optional>
#include <string>

#include "presentation/menus/menu_accelerator.hpp"
#include "presentation/menus/stock_kind.hpp"

namespace talvenor::presentation {

// A menu shortcut as a desktop whose primary modifier is Ctrl binds it, in
// the accelerator syntax GTK parses ("<Control><Shift>z", "F11"). Cmd becomes
// Ctrl, Opt becomes Alt and Shift stays; Ctrl, which would then collide with
// Cmd, becomes Super. A letter key is written in lower case; any other key
// name is kept as written.
std::string desktop_accelerator(const MenuAccelerator& accelerator);

// The shortcut a stock entry has on such a desktop: the kind's own, mapped as
// above, except where the desktop has a chord of its own for the action
// (Toggle Full Screen: F11). None for kinds without a shortcut.
std::optional<std::string> stock_desktop_accelerator(StockKind kind);

}  // namespace talvenor::presentation
