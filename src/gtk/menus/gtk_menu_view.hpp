#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <vector>

#include "gtk/glib/signal_connection.hpp"
#include "presentation/menus/menu_container.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::gtk {

// What the native items of a menu do when chosen, and a hook for the owner.
struct MenuViewHandlers {
  std::function<void(const presentation::StockMenuEntry&)> stock;
  // A plain, check or icon entry was clicked.
  std::function<void(presentation::MenuEntry&)> clicked;
  // A submenu was made for `group`; the owner may add to it, keeping its
  // handlers in `signals`, which live as long as the submenu's item.
  std::function<void(const presentation::MenuGroup& group, GtkMenu* submenu, SignalConnections& signals)>
      submenu_made;
};

// The native items that show one container's children in a GtkMenuShell, kept
// in step with the model: a changed text, enabled state, check mark, image or
// shortcut updates its item in place; changed children rebuild the shell's
// items. Shortcuts are registered in `accelerators`, which shows them beside
// the items. Must be used on the main thread, where the model is changed.
class MenuView {
 public:
  // `handlers` must outlive the view.
  MenuView(std::shared_ptr<presentation::MenuContainer> container, GtkMenuShell* shell,
           GtkAccelGroup* accelerators, const MenuViewHandlers& handlers);
  MenuView(const MenuView&) = delete;
  MenuView& operator=(const MenuView&) = delete;
  // Leaves the widgets to the widget tree that holds them.
  ~MenuView();

  // Removes the items this view put into the shell.
  void clear();

 private:
  struct Item;

  void rebuild();
  std::unique_ptr<Item> make_item(const std::shared_ptr<presentation::MenuEntry>& entry);

  const std::shared_ptr<presentation::MenuContainer> container_;
  GtkMenuShell* const shell_;  // owned by the widget tree
  GtkAccelGroup* const accelerators_;
  const MenuViewHandlers& handlers_;
  std::vector<std::unique_ptr<Item>> items_;
  presentation::MenuSubscription children_;
};

}  // namespace talvenor::gtk
