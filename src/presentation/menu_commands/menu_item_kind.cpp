/*
 * Translates between the model's node kinds, the kinds page script uses and their names. Both name
 * directions go through one table by position, so adding or moving an enumerator of MenuItemKind
 * means changing the table in step.
 */
#include "presentation/menu_commands/menu_item_kind.hpp"

#include <algorithm>
#include <array>

#include "bridge/json/json_value_errors.hpp"

namespace talvenor::presentation {
namespace {

// In the kinds' order.
constexpr std::array<std::string_view, 6> kKindNames = {"Menu",    "MenuItem", "Predefined",
                                                        "Submenu", "Check",    "Icon"};

}  // namespace

// The kind must be one of the enumerators, as its value is the index: submenu is 3 and gives
// "Submenu".
std::string_view menu_item_kind_name(MenuItemKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

MenuItemKind menu_item_kind_of(MenuEntryKind kind) {
  switch (kind) {
    case MenuEntryKind::root:
      return MenuItemKind::menu;
    case MenuEntryKind::group:
      return MenuItemKind::submenu;
    case MenuEntryKind::plain:
      return MenuItemKind::menu_item;
    case MenuEntryKind::check:
      return MenuItemKind::check;
    case MenuEntryKind::icon:
      return MenuItemKind::icon;
    case MenuEntryKind::stock:
      return MenuItemKind::predefined;
  }
  // Covers a value that matches no case; with no default label, compilers can warn when a new kind
  // is left out.
  return MenuItemKind::menu_item;
}

}  // namespace talvenor::presentation

namespace talvenor::bridge {

std::expected<presentation::MenuItemKind, std::string> ArgumentTraits<presentation::MenuItemKind>::decode(
    const nlohmann::json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  const auto& name = value.get_ref<const std::string&>();
  // The match is exact, case included: "Check" is found at index 4 and becomes check, while
  // "check" is an unknown variant.
  const auto found = std::ranges::find(presentation::kKindNames, name);
  if (found == presentation::kKindNames.end())
    return std::unexpected(unknown_variant(name, presentation::kKindNames));
  return static_cast<presentation::MenuItemKind>(found - presentation::kKindNames.begin());
}

}  // namespace talvenor::bridge
