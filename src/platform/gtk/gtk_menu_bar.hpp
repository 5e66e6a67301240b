#pragma once

#include <memory>

#include "presentation/menu_bar_host.hpp"

namespace talvenor::platform::gtk {

// Shows the application menu as a GTK menu bar at the top of each window.
class GtkMenuBarHost final : public presentation::MenuBarHost {
 public:
  std::expected<void, std::string> show_app_menu(const std::shared_ptr<presentation::MenuRoot>& menu) override;
  void set_windows_menu(const std::shared_ptr<presentation::MenuGroup>& group) override;
  void set_help_menu(const std::shared_ptr<presentation::MenuGroup>& group) override;

  const std::shared_ptr<presentation::MenuRoot>& app_menu() const { return app_menu_; }

 private:
  std::shared_ptr<presentation::MenuRoot> app_menu_;
  std::shared_ptr<presentation::MenuGroup> windows_menu_;
  std::shared_ptr<presentation::MenuGroup> help_menu_;
};

}  // namespace talvenor::platform::gtk
