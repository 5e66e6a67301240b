/*
 * Holds the latest application menu, windows group and help group by shared ownership; each call
 * lets go of the one held before.
 */
#include "platform/gtk/gtk_menu_bar.hpp"

namespace talvenor::platform::gtk {

std::expected<void, std::string> GtkMenuBarHost::show_app_menu(
    const std::shared_ptr<presentation::MenuRoot>& menu) {
  app_menu_ = menu;
  return {};
}

void GtkMenuBarHost::set_windows_menu(const std::shared_ptr<presentation::MenuGroup>& group) {
  windows_menu_ = group;
}

void GtkMenuBarHost::set_help_menu(const std::shared_ptr<presentation::MenuGroup>& group) { help_menu_ = group; }

}  // namespace talvenor::platform::gtk
