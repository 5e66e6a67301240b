#include "presentation/menus/stock_kind.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "presentation/menus/menu_display_text.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::presentation {
namespace {

struct StockTextCase {
  StockKind kind;
  std::string_view app_name;
  // A single "&" here is a mark and is missing from the shown text, while a doubled one stands for
  // a literal ampersand: "Quit A&&B" is shown as "Quit A&B".
  std::string_view stored;
  std::string_view shown;
};

TEST(StockKind, DefaultTextsFollowTheApplicationNameRule) {
  // Blank is wider than ASCII white space: a name of U+00A0 and U+3000 alone counts as no name. A
  // name with any other character goes in whole, so " Talvenor" gives two spaces after "Quit".
  const StockTextCase cases[] = {
      {StockKind::separator, "Talvenor", "", ""},
      {StockKind::copy, "Talvenor", "&Copy", "Copy"},
      {StockKind::cut, "Talvenor", "Cu&t", "Cut"},
      {StockKind::paste, "Talvenor", "&Paste", "Paste"},
      {StockKind::select_all, "Talvenor", "Select &All", "Select All"},
      {StockKind::undo, "Talvenor", "Undo", "Undo"},
      {StockKind::redo, "Talvenor", "Redo", "Redo"},
      {StockKind::minimize, "Talvenor", "&Minimize", "Minimize"},
      {StockKind::maximize, "Talvenor", "Zoom", "Zoom"},
      {StockKind::fullscreen, "Talvenor", "Toggle Full Screen", "Toggle Full Screen"},
      {StockKind::hide, "Talvenor", "Hide Talvenor", "Hide Talvenor"},
      {StockKind::hide_others, "Talvenor", "Hide Others", "Hide Others"},
      {StockKind::show_all, "Talvenor", "Show All", "Show All"},
      {StockKind::close_window, "Talvenor", "C&lose Window", "Close Window"},
      {StockKind::quit, "Talvenor", "Quit Talvenor", "Quit Talvenor"},
      {StockKind::about, "Talvenor", "About Talvenor", "About Talvenor"},
      {StockKind::services, "Talvenor", "Services", "Services"},
      {StockKind::bring_all_to_front, "Talvenor", "Bring All to Front", "Bring All to Front"},
      // No name, or a blank one: the word alone.
      {StockKind::quit, "", "Quit", "Quit"},
      {StockKind::hide, " \t\n", "Hide", "Hide"},
      {StockKind::about, "\u00a0\u3000", "About", "About"},
      // "&" in the name is doubled so that it is shown as written.
      {StockKind::quit, "A&B", "Quit A&&B", "Quit A&B"},
      {StockKind::about, "&&", "About &&&&", "About &&"},
      // The name is used as the system reports it, only the blank test trims.
      {StockKind::quit, " Talvenor", "Quit  Talvenor", "Quit  Talvenor"},
      // Names only matter to the three kinds that show them.
      {StockKind::copy, "A&B", "&Copy", "Copy"},
  };
  for (const auto& c : cases) {
    const auto entry = StockMenuEntry::create(c.kind, c.app_name);
    EXPECT_EQ(entry->text(), c.stored) << stock_kind_name(c.kind) << " / " << c.app_name;
    EXPECT_EQ(entry->display_text(), c.shown) << stock_kind_name(c.kind) << " / " << c.app_name;
  }
}

TEST(StockKind, GivenTextIsKeptUnchanged) {
  // A given text replaces the default, so the application's name is not added and no ampersand is
  // doubled. Its marks are read for display alone: "&L" loses its mark and "&&" becomes "&".
  const auto entry = StockMenuEntry::create(StockKind::quit, "Talvenor", {.text = "&Leave && go"});
  EXPECT_EQ(entry->text(), "&Leave && go");
  EXPECT_EQ(entry->display_text(), "Leave & go");
}

struct ShortcutCase {
  StockKind kind;
  std::string_view shortcut;  // empty: none
};

TEST(StockKind, ShortcutsAreFixedByTheKind) {
  const ShortcutCase cases[] = {
      {StockKind::separator, ""},       {StockKind::copy, "Cmd+C"},
      {StockKind::cut, "Cmd+X"},        {StockKind::paste, "Cmd+V"},
      {StockKind::select_all, "Cmd+A"}, {StockKind::undo, "Cmd+Z"},
      {StockKind::redo, "Shift+Cmd+Z"}, {StockKind::minimize, "Cmd+M"},
      {StockKind::maximize, ""},        {StockKind::fullscreen, "Ctrl+Cmd+F"},
      {StockKind::hide, "Cmd+H"},       {StockKind::hide_others, "Opt+Cmd+H"},
      {StockKind::show_all, ""},        {StockKind::close_window, "Cmd+W"},
      {StockKind::quit, "Cmd+Q"},       {StockKind::about, ""},
      {StockKind::services, ""},        {StockKind::bring_all_to_front, ""},
  };
  for (const auto& [kind, shortcut] : cases) {
    // Each kind gets its shortcut without any override being passed, and the entry may have none,
    // so the result is tested before it is turned into text.
    const auto accelerator = StockMenuEntry::create(kind, "Talvenor")->accelerator();
    // A missing accelerator is compared as the empty text, which is how the table writes "none".
    EXPECT_EQ(accelerator ? accelerator_text(*accelerator) : "", shortcut) << stock_kind_name(kind);
  }
  // Compares the structure itself as well as its text: modifiers are separate flags, those not
  // named here stay off, and the key is the upper-case letter although Shift has its own flag.
  EXPECT_EQ(stock_accelerator(StockKind::redo),
            (MenuAccelerator{.modifiers = {.shift = true, .command = true}, .key = "Z"}));
}

TEST(StockKind, NamesRoundTripByExactName) {
  const std::string_view names[] = {
      "Separator", "Copy",        "Cut",      "Paste",      "SelectAll", "Undo",
      "Redo",      "Minimize",    "Maximize", "Fullscreen", "Hide",      "HideOthers",
      "ShowAll",   "CloseWindow", "Quit",     "About",      "Services",  "BringAllToFront"};
  for (const std::string_view name : names) {
    // Going to the kind and back has to give the same spelling, which also rules out two of these
    // names leading to one kind.
    const auto kind = stock_kind_from_name(name);
    ASSERT_TRUE(kind.has_value()) << name;
    EXPECT_EQ(stock_kind_name(*kind), name);
  }
  // Case, inner spaces and trailing spaces all count, and an empty name is no kind. Each of these
  // texts is close to a real name, so a lenient comparison would be caught.
  for (const std::string_view unknown : {"copy", "Select All", "", "Copy "}) {
    EXPECT_FALSE(stock_kind_from_name(unknown).has_value()) << unknown;
  }
}

TEST(StockKind, StockEntriesAreAlwaysEnabledAndOnlyAboutKeepsAboutInfo) {
  const AboutInfo info{.name = "Talvenor", .version = "1.0.0"};
  // Both entries are offered the same details, so the difference seen below comes from the kind
  // alone: copy drops them without failing.
  const auto about = StockMenuEntry::create(StockKind::about, "Talvenor", {.about = info});
  const auto copy = StockMenuEntry::create(StockKind::copy, "Talvenor", {.about = info});
  EXPECT_EQ(about->about(), info);
  EXPECT_FALSE(copy->about().has_value());
  EXPECT_TRUE(about->enabled());
  EXPECT_EQ(about->kind(), MenuEntryKind::stock);
  EXPECT_EQ(about->stock_kind(), StockKind::about);
}

}  // namespace
}  // namespace talvenor::presentation
