#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/menus/menu_entry.hpp"

namespace talvenor::presentation {

inline constexpr std::string_view kMenuNotAChildError =
    "This menu item is not a child of this `Menu` or `Submenu`";
inline constexpr std::string_view kMenuCycleError =
    "Adding this submenu would create a cycle; a submenu cannot contain itself";
inline constexpr std::string_view kMenuMissingItemError = "No menu item was given";

// A node with ordered children: a menu bar or pop-up (`MenuRoot`) or a titled
// submenu (`MenuGroup`). Children are shared, and a child may appear in
// several containers or more than once in one.
class MenuContainer : public MenuEntry {
 public:
  // Adding a container to itself or to one of its descendants fails with
  // kMenuCycleError. A position past the end appends.
  std::expected<void, std::string> append(std::shared_ptr<MenuEntry> item);
  std::expected<void, std::string> prepend(std::shared_ptr<MenuEntry> item);
  std::expected<void, std::string> insert(std::shared_ptr<MenuEntry> item, std::size_t position);

  // Removes the first occurrence of `item`; kMenuNotAChildError when there is none.
  std::expected<void, std::string> remove(const MenuEntry& item);
  // The removed child, or null when `position` is past the end.
  std::shared_ptr<MenuEntry> remove_at(std::size_t position);

  std::vector<std::shared_ptr<MenuEntry>> items() const;

  // The first descendant with `id`, depth-first in child order (a child
  // before its own children, those before the next child).
  std::shared_ptr<MenuEntry> find(std::string_view id) const;

 protected:
  using MenuEntry::MenuEntry;

 private:
  // Whether `target` is this container or lies below it. Needs the structure
  // lock; `seen` holds the containers already walked.
  bool reaches_locked(const MenuEntry& target, std::vector<const MenuContainer*>& seen) const;

  // Guarded by the lock shared by all menu trees (see the source).
  std::vector<std::shared_ptr<MenuEntry>> children_;
};

// The top-level container: the application menu bar, or a pop-up menu. It
// has no text.
class MenuRoot final : public MenuContainer {
 public:
  static std::shared_ptr<MenuRoot> create(std::optional<MenuEntryId> id = std::nullopt);

  MenuRoot(Token, std::optional<MenuEntryId> id);
};

struct MenuGroupOptions {
  std::optional<MenuEntryId> id{};
  std::string text{};
  bool enabled = true;
};

// A titled submenu, in a `MenuRoot` or in another `MenuGroup`.
class MenuGroup final : public MenuContainer {
 public:
  static std::shared_ptr<MenuGroup> create(MenuGroupOptions options);

  MenuGroup(Token, MenuGroupOptions options);

  using MenuEntry::display_text;
  using MenuEntry::enabled;
  using MenuEntry::set_enabled;
  using MenuEntry::set_text;
  using MenuEntry::text;
};

}  // namespace talvenor::presentation
