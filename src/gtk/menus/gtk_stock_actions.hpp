#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <span>

#include "gtk/menus/gtk_about_dialog.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::gtk {

// Where a chosen stock entry acts.
struct StockActionScope {
  // The window whose menu bar or shortcut chose the entry.
  GtkWindow* window = nullptr;
  // Every window of the application, oldest first.
  std::span<GtkWindow* const> windows{};
  // Ends the application the way Quit does.
  const std::function<void()>& quit;
  AboutDialog& about;
};

// Performs the system action of a stock entry: editing commands go to the
// focused element of the window's page, window actions to the window, Quit
// and About to the application. Separator and Services do nothing, and
// neither does Hide Others: an application here cannot hide other
// applications' windows.
void perform_stock_action(const presentation::StockMenuEntry& entry, const StockActionScope& scope);

}  // namespace talvenor::gtk
