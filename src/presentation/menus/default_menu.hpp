#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/menus/menu_bar_host.hpp"
#include "presentation/menus/menu_container.hpp"
#include "presentation/menus/menu_registry.hpp"

namespace talvenor::presentation {

inline constexpr std::string_view kWindowMenuId = "__varlo_window_menu__";
inline constexpr std::string_view kHelpMenuId = "__varlo_help_menu__";

// What the default menu is made of, taken from the compiled-in configuration
// and the running application.
struct DefaultMenuInputs {
  // Title of the application menu and the name the About panel shows.
  std::string product_name{};
  // The application's name as the system reports it: Hide, Quit and About end with it.
  std::string app_name{};
  std::string version{};
  std::optional<std::string> publisher{};
  std::optional<std::string> copyright{};
};

// The default application menu bar: the application menu (About, Services,
// Hide, Hide Others, Quit), File, Edit, View, Window and Help, all of stock
// entries with their default texts.
std::expected<std::shared_ptr<MenuRoot>, std::string> build_default_menu(const DefaultMenuInputs& inputs);

// Makes `menu` the application's menu bar: registers it under its id, shows
// it, hands its Window and Help groups to the system, and records it as the
// current application menu. A failure here is a launch failure.
std::expected<void, std::string> install_app_menu(const std::shared_ptr<MenuRoot>& menu,
                                                  MenuRegistry& registry, MenuBarHost& host);

}  // namespace talvenor::presentation
