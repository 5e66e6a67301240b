#pragma once

#include <string_view>

#include "commands/command_table_family.hpp"
#include "presentation/menu_commands/menu_services.hpp"

namespace talvenor::presentation {

inline constexpr std::string_view kUnexpectedMenuKindError = "Unexpected menu kind";
inline constexpr std::string_view kPredefinedItemRequiredError =
    "the `item` option is required for a `Predefined` menu item";

// The "menu" commands over the menu model: nodes are held in the calling web
// view's resource table and named by [rid, kind]. Every command runs on the
// main thread, where menus are changed.
commands::CommandTableFamily::Table menu_commands(MenuServices services);

}  // namespace talvenor::presentation
