#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "gtk/menus/gtk_about_dialog.hpp"
#include "presentation/menus/menu_bar_host.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::gtk {

// Shows the application menu as a GTK menu bar at the top of each window.
// The model stays the one source: every window renders it, and a change to it
// reaches every window's items. Stock entries act on the window whose menu bar
// or shortcut chose them.
class GtkMenuBarHost final : public presentation::MenuBarHost {
 public:
  // `quit` ends the application as Quit does: exit handling, then status 0.
  explicit GtkMenuBarHost(std::function<void()> quit);
  GtkMenuBarHost(const GtkMenuBarHost&) = delete;
  GtkMenuBarHost& operator=(const GtkMenuBarHost&) = delete;
  ~GtkMenuBarHost() override;

  std::expected<void, std::string> show_app_menu(
      const std::shared_ptr<presentation::MenuRoot>& menu) override;
  // Its submenu lists the open windows after its own entries.
  void set_windows_menu(const std::shared_ptr<presentation::MenuGroup>& group) override;
  // GTK offers no help search; the group is shown as it is.
  void set_help_menu(const std::shared_ptr<presentation::MenuGroup>& group) override;

  // Shows a menu of its own in one window, or the application's again.
  std::expected<void, std::string> show_window_menu(
      platform::WindowId window, const std::shared_ptr<presentation::MenuRoot>& menu) override;
  // A context menu over the window; a newer one replaces it.
  std::expected<void, std::string> popup(platform::WindowId window,
                                         const std::shared_ptr<presentation::MenuContainer>& menu,
                                         std::optional<presentation::PopupPosition> at) override;

  // Puts the menu bar at the top of `content`, the window's vertical box,
  // binds the menu's shortcuts to the window and lets its page see key presses
  // before them. The window's menu goes when the window is destroyed.
  void attach(platform::WindowId id, GtkWindow* window, GtkBox* content);

  const std::shared_ptr<presentation::MenuRoot>& app_menu() const { return app_menu_; }

  void set_click_handler(std::function<void(presentation::MenuEntry&)> handler) override {
    click_handler_ = std::move(handler);
  }

 private:
  struct WindowMenu;

  void render(WindowMenu& menu);
  WindowMenu* find(platform::WindowId id) const;
  void list_windows(GtkMenu* submenu, WindowMenu& menu);
  void perform(WindowMenu& menu, const presentation::StockMenuEntry& entry);
  std::vector<GtkWindow*> windows() const;

  static void on_window_destroy(GtkWidget* window, gpointer data);
  static void on_windows_menu_show(GtkWidget* submenu, gpointer data);
  static void on_window_chosen(GtkMenuItem* item, gpointer data);

  const std::function<void()> quit_;
  std::function<void(presentation::MenuEntry&)> click_handler_;
  std::shared_ptr<presentation::MenuRoot> app_menu_;
  std::shared_ptr<presentation::MenuGroup> windows_menu_;
  std::shared_ptr<presentation::MenuGroup> help_menu_;
  AboutDialog about_;
  std::vector<std::unique_ptr<WindowMenu>> windows_;  // oldest first
};

}  // namespace talvenor::gtk
