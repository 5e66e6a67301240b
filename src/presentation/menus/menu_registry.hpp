#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "presentation/menus/menu_activation.hpp"
#include "presentation/menus/menu_container.hpp"

namespace talvenor::presentation {

// The application's menus, known by id, and its current application menu.
// One lock guards both, held only for one lookup or change.
class MenuRegistry {
 public:
  explicit MenuRegistry(MenuActivationPoster post);

  // A menu added under an id already known replaces the earlier one.
  void add(std::shared_ptr<MenuRoot> menu);
  std::shared_ptr<MenuRoot> find(std::string_view id) const;

  // Records `menu` as the current application menu; returns the one it
  // replaces (none until one is set).
  std::shared_ptr<MenuRoot> set_app_menu(std::shared_ptr<MenuRoot> menu);
  std::shared_ptr<MenuRoot> app_menu() const;

  // A click reported by the native side, on the node it shows.
  bool activate(MenuEntry& entry) const;
  // The same, for the first entry with `id` in the application menu, then in
  // the other known menus. False when there is none or it posts nothing.
  bool activate(std::string_view id) const;

 private:
  const MenuActivationPoster post_;

  mutable std::mutex menus_mutex_;  // guards menus_ and app_menu_
  std::map<std::string, std::shared_ptr<MenuRoot>, std::less<>> menus_;
  std::shared_ptr<MenuRoot> app_menu_;
};

}  // namespace talvenor::presentation
