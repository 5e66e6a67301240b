#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "presentation/menus/menu_accelerator.hpp"

namespace talvenor::presentation {

// The standard system actions a stock menu entry performs. What each does is
// the renderer's business; the model keeps its name, default text and shortcut.
enum class StockKind {
  separator,
  copy,
  cut,
  paste,
  select_all,
  undo,
  redo,
  minimize,
  maximize,
  fullscreen,
  hide,
  hide_others,
  show_all,
  close_window,
  quit,
  about,
  services,
  bring_all_to_front,
};

// The kind's name as page script writes it ("SelectAll"), and back by exact name.
std::string_view stock_kind_name(StockKind kind);
std::optional<StockKind> stock_kind_from_name(std::string_view name);

// The text a stock entry gets when its creator gives none. Hide, Quit and About
// append the application's name when it is not blank, with every "&" doubled so
// that it is shown literally ("Quit A&&B"); otherwise they are the word alone.
// The separator's text is empty.
std::string stock_default_text(StockKind kind, std::string_view app_name);

// The shortcut fixed by the kind, if it has one.
std::optional<MenuAccelerator> stock_accelerator(StockKind kind);

}  // namespace talvenor::presentation
