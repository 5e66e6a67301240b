/*
 * Builds the menu an application has by default and installs a menu as the application's own. The
 * build walks a fixed layout of groups and stock kinds; the install registers the menu, shows it,
 * then tells the host which groups serve as the windows and help menus. The two meet in the ids
 * kWindowMenuId and kHelpMenuId, which the layout gives and the install looks up.
 */
#include "presentation/menus/default_menu.hpp"

#include <array>
#include <span>
#include <vector>

#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::presentation {
namespace {

using enum StockKind;

constexpr std::array kApplicationEntries{about, separator,   services,  separator,
                                         hide,  hide_others, separator, quit};
constexpr std::array kFileEntries{close_window};
constexpr std::array kEditEntries{undo, redo, separator, cut, copy, paste, select_all};
constexpr std::array kViewEntries{fullscreen};
constexpr std::array kWindowEntries{minimize, maximize, separator, close_window};

struct GroupLayout {
  std::string text;
  std::optional<MenuEntryId> id;  // none: generated
  // Only a view; the arrays above have static storage, so it stays valid.
  std::span<const StockKind> entries;
};

AboutInfo about_info(const DefaultMenuInputs& inputs) {
  AboutInfo info{.name = inputs.product_name, .version = inputs.version, .copyright = inputs.copyright};
  // A missing publisher leaves authors unset instead of making an empty list.
  if (inputs.publisher) info.authors = std::vector{*inputs.publisher};
  return info;
}

}  // namespace

std::expected<std::shared_ptr<MenuRoot>, std::string> build_default_menu(const DefaultMenuInputs& inputs) {
  // The first group is titled with the product name. Help has no entries, so the inner loop is
  // skipped, but the group is still added and can be found by its id.
  const std::array<GroupLayout, 6> layout{{
      {inputs.product_name, std::nullopt, kApplicationEntries},
      {"File", std::nullopt, kFileEntries},
      {"Edit", std::nullopt, kEditEntries},
      {"View", std::nullopt, kViewEntries},
      {"Window", MenuEntryId(kWindowMenuId), kWindowEntries},
      {"Help", MenuEntryId(kHelpMenuId), {}},
  }};

  auto menu = MenuRoot::create();
  for (const GroupLayout& group_layout : layout) {
    auto group = MenuGroup::create({.id = group_layout.id, .text = group_layout.text});
    for (const StockKind kind : group_layout.entries) {
      StockEntryOptions options;
      if (kind == about) options.about = about_info(inputs);
      if (auto added = group->append(StockMenuEntry::create(kind, inputs.app_name, std::move(options)));
          !added) {
        // An early return drops the partly built menu, so a caller gets a whole menu or an error.
        return std::unexpected(std::move(added.error()));
      }
    }
    if (auto added = menu->append(std::move(group)); !added) return std::unexpected(std::move(added.error()));
  }
  return menu;
}

std::expected<void, std::string> install_app_menu(const std::shared_ptr<MenuRoot>& menu,
                                                  MenuRegistry& registry, MenuBarHost& host) {
  registry.add(menu);
  // If showing fails, the menu is already in the registry, but the host's windows and help menus
  // and the registry's app menu have not been touched.
  if (auto shown = host.show_app_menu(menu); !shown) return shown;
  // Only a group can be the windows or help menu; any other node under that id is left alone.
  const auto group_with_id = [&](std::string_view id) -> std::shared_ptr<MenuGroup> {
    const auto found = menu->find(id);
    if (!found || found->kind() != MenuEntryKind::group) return nullptr;
    // The kind test above is what makes this unchecked cast valid.
    return std::static_pointer_cast<MenuGroup>(found);
  };
  // A menu without such a group is accepted, and the host is simply not called for it.
  if (const auto windows = group_with_id(kWindowMenuId)) host.set_windows_menu(windows);
  if (const auto help = group_with_id(kHelpMenuId)) host.set_help_menu(help);
  registry.set_app_menu(menu);
  return {};
}

}  // namespace talvenor::presentation
