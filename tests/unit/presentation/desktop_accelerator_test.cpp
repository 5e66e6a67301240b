/*
 * Checks the translation of menu shortcuts into the desktop's accelerator strings, such as
 * "<Control>c". One table goes through stock kinds, some of which have no shortcut at all, and the
 * other feeds hand-made accelerators to the general mapping. Cmd becomes Control, so a real
 * Control has to move to Super to stay distinct.
 */
#include "presentation/menus/desktop_accelerator.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace talvenor::presentation {
namespace {

// Option becomes Alt, as in hide_others, and nullopt means that the kind has no accelerator here.
TEST(DesktopAccelerator, StockShortcutsUseCtrlWhereTheMenuSaysCmd) {
  struct Case {
    StockKind kind;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {StockKind::copy, "<Control>c"},
      {StockKind::cut, "<Control>x"},
      {StockKind::paste, "<Control>v"},
      {StockKind::select_all, "<Control>a"},
      {StockKind::undo, "<Control>z"},
      {StockKind::redo, "<Control><Shift>z"},
      {StockKind::minimize, "<Control>m"},
      {StockKind::hide, "<Control>h"},
      {StockKind::hide_others, "<Control><Alt>h"},
      {StockKind::close_window, "<Control>w"},
      {StockKind::quit, "<Control>q"},
      // Ctrl+Cmd+F has no counterpart here; the desktop's own chord stands in.
      {StockKind::fullscreen, "F11"},
      {StockKind::separator, std::nullopt},
      {StockKind::maximize, std::nullopt},
      {StockKind::show_all, std::nullopt},
      {StockKind::about, std::nullopt},
      {StockKind::services, std::nullopt},
      {StockKind::bring_all_to_front, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stock_desktop_accelerator(c.kind), c.expected) << stock_kind_name(c.kind);
  }
}

// Two modifiers mapped to the same name would make different shortcuts collide, so Control and Cmd
// are tried apart and together.
TEST(DesktopAccelerator, EveryModifierMapsToADistinctOneAndKeyNamesPassThrough) {
  struct Case {
    MenuAccelerator accelerator;
    std::string expected;
  };
  // The results list modifiers as Control, Alt, Shift, Super, whatever was held. A single letter
  // is lowered, so "F" gives "f", while longer names such as "Delete" and "F5" keep their case.
  const Case cases[] = {
      // Ctrl and Cmd held together stay two modifiers, not one.
      {{{.control = true, .command = true}, "F"}, "<Control><Super>f"},
      {{{.control = true}, "K"}, "<Super>k"},
      {{{.control = true, .option = true, .shift = true, .command = true}, "1"},
       "<Control><Alt><Shift><Super>1"},
      {{{.command = true}, "Delete"}, "<Control>Delete"},
      {{{}, "F5"}, "F5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(desktop_accelerator(c.accelerator), c.expected) << accelerator_text(c.accelerator);
  }
}

}  // namespace
}  // namespace talvenor::presentation
