#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>

#include "presentation/menu_container.hpp"

namespace talvenor::presentation {

// The native side of the application's menu bar. Every call runs on the main
// thread.
class MenuBarHost {
 public:
  virtual ~MenuBarHost() = default;

  // Shows `menu` as the application's menu bar, replacing the one shown.
  virtual std::expected<void, std::string> show_app_menu(const std::shared_ptr<MenuRoot>& menu) = 0;
  // The submenu where the system lists the open windows.
  virtual void set_windows_menu(const std::shared_ptr<MenuGroup>& group) = 0;
  // The submenu where the system offers its help search.
  virtual void set_help_menu(const std::shared_ptr<MenuGroup>& group) = 0;
  // Where the native side reports a click on a plain, check or icon entry.
  virtual void set_click_handler(std::function<void(MenuEntry&)> handler) { (void)handler; }
};

}  // namespace talvenor::presentation
