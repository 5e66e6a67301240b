#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/json/argument_traits.hpp"
#include "presentation/menus/menu_entry.hpp"

namespace talvenor::presentation {

// The kinds of menu node as page script names them ("Menu", "MenuItem",
// "Predefined", "Submenu", "Check", "Icon").
enum class MenuItemKind { menu, menu_item, predefined, submenu, check, icon };

std::string_view menu_item_kind_name(MenuItemKind kind);
MenuItemKind menu_item_kind_of(MenuEntryKind kind);

}  // namespace talvenor::presentation

namespace talvenor::bridge {

template <>
struct ArgumentTraits<presentation::MenuItemKind> {
  static std::expected<presentation::MenuItemKind, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
