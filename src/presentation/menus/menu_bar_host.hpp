#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/shell_runtime.hpp"
#include "presentation/menus/menu_container.hpp"

namespace talvenor::presentation {

// Where a context menu opens, from the window's top-left corner.
struct PopupPosition {
  double x = 0;
  double y = 0;
  bool physical = false;  // else logical
  friend bool operator==(const PopupPosition&, const PopupPosition&) = default;
};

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
  // Shows `menu` as one window's menu bar in place of the application's;
  // null shows the application's again.
  virtual std::expected<void, std::string> show_window_menu(platform::WindowId window,
                                                            const std::shared_ptr<MenuRoot>& menu) = 0;
  // Opens `menu` as a context menu over the window, at `at` (the pointer's
  // place when absent).
  virtual std::expected<void, std::string> popup(platform::WindowId window,
                                                 const std::shared_ptr<MenuContainer>& menu,
                                                 std::optional<PopupPosition> at) = 0;
  // Where the native side reports a click on a plain, check or icon entry.
  virtual void set_click_handler(std::function<void(MenuEntry&)> handler) { (void)handler; }
};

}  // namespace talvenor::presentation
