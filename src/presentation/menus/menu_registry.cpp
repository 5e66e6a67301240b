#include "presentation/menus/menu_registry.hpp"

#include <utility>
#include <vector>

namespace talvenor::presentation {

MenuRegistry::MenuRegistry(MenuActivationPoster post) : post_(std::move(post)) {}

void MenuRegistry::add(std::shared_ptr<MenuRoot> menu) {
  if (!menu) return;
  const std::scoped_lock lock(menus_mutex_);
  menus_.insert_or_assign(menu->id(), std::move(menu));
}

std::shared_ptr<MenuRoot> MenuRegistry::find(std::string_view id) const {
  const std::scoped_lock lock(menus_mutex_);
  const auto found = menus_.find(id);
  return found == menus_.end() ? nullptr : found->second;
}

std::shared_ptr<MenuRoot> MenuRegistry::set_app_menu(std::shared_ptr<MenuRoot> menu) {
  const std::scoped_lock lock(menus_mutex_);
  return std::exchange(app_menu_, std::move(menu));
}

std::shared_ptr<MenuRoot> MenuRegistry::app_menu() const {
  const std::scoped_lock lock(menus_mutex_);
  return app_menu_;
}

bool MenuRegistry::activate(MenuEntry& entry) const { return activate_menu_entry(entry, post_); }

bool MenuRegistry::activate(std::string_view id) const {
  std::vector<std::shared_ptr<MenuRoot>> searched;
  {
    const std::scoped_lock lock(menus_mutex_);
    if (app_menu_) searched.push_back(app_menu_);
    for (const auto& known : menus_) searched.push_back(known.second);
  }
  // Walked without the registry lock: the walk takes the menus' own lock.
  for (const auto& menu : searched) {
    if (const auto entry = menu->find(id)) return activate(*entry);
  }
  return false;
}

}  // namespace talvenor::presentation
