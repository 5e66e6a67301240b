/*
 * Builds the default application menu and compares it with literal tables of what the user would
 * see, then installs menus through a host that records its calls. The content tests flatten each
 * group into text lines, so kind, shown text, shortcut and order are compared together. The
 * installation tests follow one path: the menu is shown, its window and help groups are handed to
 * the host, and the registry records it as the application menu. A host that refuses the menu ends
 * that path early and leaves the registry's application menu as it was.
 */
#include "presentation/menus/default_menu.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "presentation/menus/menu_clickable_entry.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::presentation {
namespace {

using ::testing::ElementsAre;

const DefaultMenuInputs kTalvenor{.product_name = "Talvenor", .app_name = "Talvenor", .version = "1.0.0"};

// A generated id is a non-empty run of decimal digits. The empty check is needed because all_of is
// true for an empty range.
bool is_generated(const MenuEntryId& id) {
  return !id.empty() && std::ranges::all_of(id, [](char c) { return c >= '0' && c <= '9'; });
}

// One line per entry as the user sees it: kind name, shown text, shortcut.
std::vector<std::string> lines_of(const MenuGroup& group) {
  std::vector<std::string> lines;
  for (const auto& child : group.items()) {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // a vector. The cast below relies on the kind being stock.
    EXPECT_EQ(child->kind(), MenuEntryKind::stock);
    const auto& entry = static_cast<const StockMenuEntry&>(*child);
    const auto accelerator = entry.accelerator();
    // An entry without a shortcut still gets its second bar: Quit gives "Quit|Quit
    // Talvenor|Cmd+Q", while a separator, with neither text nor shortcut, gives "Separator||".
    lines.push_back(std::string(stock_kind_name(entry.stock_kind())) + "|" + entry.display_text() + "|" +
                    (accelerator ? accelerator_text(*accelerator) : ""));
  }
  return lines;
}

struct ExpectedGroup {
  std::string_view text;
  std::optional<std::string_view> id;  // none: generated
  std::vector<std::string> lines;
};

TEST(DefaultMenu, HasTheSixMenusWithTheirEntriesInOrder) {
  const auto built = build_default_menu(kTalvenor);
  // The result must hold a menu before it is dereferenced, so a failure stops the test here and
  // prints the builder's error.
  ASSERT_TRUE(built) << built.error();
  const auto& menu = *built;

  const ExpectedGroup expected[] = {
      {"Talvenor",
       std::nullopt,
       {"About|About Talvenor|", "Separator||", "Services|Services|", "Separator||",
        "Hide|Hide Talvenor|Cmd+H", "HideOthers|Hide Others|Opt+Cmd+H", "Separator||",
        "Quit|Quit Talvenor|Cmd+Q"}},
      {"File", std::nullopt, {"CloseWindow|Close Window|Cmd+W"}},
      {"Edit",
       std::nullopt,
       {"Undo|Undo|Cmd+Z", "Redo|Redo|Shift+Cmd+Z", "Separator||", "Cut|Cut|Cmd+X", "Copy|Copy|Cmd+C",
        "Paste|Paste|Cmd+V", "SelectAll|Select All|Cmd+A"}},
      {"View", std::nullopt, {"Fullscreen|Toggle Full Screen|Ctrl+Cmd+F"}},
      {"Window",
       "__varlo_window_menu__",
       {"Minimize|Minimize|Cmd+M", "Maximize|Zoom|", "Separator||", "CloseWindow|Close Window|Cmd+W"}},
      {"Help", "__varlo_help_menu__", {}},
  };

  const auto groups = menu->items();
  // The loop indexes expected by the position in groups, so the sizes must match before it starts.
  ASSERT_EQ(groups.size(), std::size(expected));
  for (std::size_t i = 0; i < groups.size(); ++i) {
    ASSERT_EQ(groups[i]->kind(), MenuEntryKind::group);
    const auto& group = static_cast<const MenuGroup&>(*groups[i]);
    EXPECT_EQ(group.text(), expected[i].text);
    EXPECT_TRUE(group.enabled()) << expected[i].text;
    // Only the window and help groups carry fixed ids, which installation looks up; the other four
    // must have digit-only ids.
    if (expected[i].id) {
      EXPECT_EQ(group.id(), *expected[i].id);
    } else {
      EXPECT_TRUE(is_generated(group.id())) << expected[i].text;
    }
    EXPECT_EQ(lines_of(group), expected[i].lines) << expected[i].text;
  }
}

TEST(DefaultMenu, StoredTextsAreTheDefaultsAndIdsAreGenerated) {
  const auto menu = *build_default_menu(kTalvenor);
  // Reached by position: Edit is the third menu, and Copy is its fifth entry, after Undo, Redo, a
  // separator and Cut.
  const auto edit = std::static_pointer_cast<MenuGroup>(menu->items()[2]);
  const auto copy = std::static_pointer_cast<StockMenuEntry>(edit->items()[4]);
  // The stored text keeps its ampersand, while the display text compared in the test above is
  // plain "Copy".
  EXPECT_EQ(copy->text(), "&Copy");
  EXPECT_TRUE(is_generated(copy->id()));
  EXPECT_TRUE(is_generated(menu->id()));
}

TEST(DefaultMenu, AboutCarriesNameVersionAndOnlyTheConfiguredExtras) {
  // About is the first entry of the first group, so the helper walks there by position and returns
  // what the entry carries.
  const auto about_of = [](const DefaultMenuInputs& inputs) {
    const auto menu = *build_default_menu(inputs);
    const auto app = std::static_pointer_cast<MenuGroup>(menu->items().front());
    return std::static_pointer_cast<StockMenuEntry>(app->items().front())->about();
  };

  EXPECT_EQ(about_of(kTalvenor), (AboutInfo{.name = "Talvenor", .version = "1.0.0"}));

  DefaultMenuInputs configured = kTalvenor;
  // A single publisher string comes out as an author list with one element.
  configured.publisher = "Talvenor SAS";
  configured.copyright = "© 2024";
  EXPECT_EQ(about_of(configured), (AboutInfo{.name = "Talvenor",
                                             .version = "1.0.0",
                                             .authors = std::vector<std::string>{"Talvenor SAS"},
                                             .copyright = "© 2024"}));
}

// The product name titles the first menu and the application name fills the entry texts. The
// ampersand in "A&B" has to survive into the shown text, unlike the one in "&Copy" that is dropped
// for display.
TEST(DefaultMenu, ApplicationNameShapesHideQuitAndAboutButNotTheTitle) {
  const auto menu = *build_default_menu({.product_name = "Talvenor", .app_name = "A&B", .version = "1.0.0"});
  const auto app = std::static_pointer_cast<MenuGroup>(menu->items().front());
  EXPECT_EQ(app->text(), "Talvenor");
  EXPECT_THAT(lines_of(*app),
              ElementsAre("About|About A&B|", "Separator||", "Services|Services|", "Separator||",
                          "Hide|Hide A&B|Cmd+H", "HideOthers|Hide Others|Opt+Cmd+H", "Separator||",
                          "Quit|Quit A&B|Cmd+Q"));
}

// Records what the native side was asked, in order.
class RecordingHost : public MenuBarHost {
 public:
  std::vector<std::string> calls;
  // When set, showing the application menu fails with this text; the other calls still succeed.
  std::optional<std::string> refuse_with;

  std::expected<void, std::string> show_app_menu(const std::shared_ptr<MenuRoot>& menu) override {
    // Recorded before the refusal is considered, so a refused call is logged too.
    calls.push_back("show " + menu->id());
    if (refuse_with) return std::unexpected(*refuse_with);
    return {};
  }
  void set_windows_menu(const std::shared_ptr<MenuGroup>& group) override {
    calls.push_back("windows " + group->id());
  }
  void set_help_menu(const std::shared_ptr<MenuGroup>& group) override {
    calls.push_back("help " + group->id());
  }
  std::expected<void, std::string> show_window_menu(platform::WindowId,
                                                    const std::shared_ptr<MenuRoot>&) override {
    return {};
  }
  std::expected<void, std::string> popup(platform::WindowId, const std::shared_ptr<MenuContainer>&,
                                         std::optional<PopupPosition>) override {
    return {};
  }
};

TEST(DefaultMenu, InstallationRegistersShowsHandsOverWindowAndHelpThenRecords) {
  const auto menu = *build_default_menu(kTalvenor);
  // The registry gets no poster, as nothing is activated in the installation tests.
  MenuRegistry registry(nullptr);
  RecordingHost host;

  ASSERT_TRUE(install_app_menu(menu, registry, host));
  // ElementsAre also fixes the order: the menu is shown before its window and help groups are
  // handed over.
  EXPECT_THAT(host.calls,
              ElementsAre("show " + menu->id(), "windows __varlo_window_menu__", "help __varlo_help_menu__"));
  EXPECT_EQ(registry.find(menu->id()), menu);
  EXPECT_EQ(registry.app_menu(), menu);
}

TEST(DefaultMenu, InstallationSkipsReservedIdsThatNameNoGroupAndStopsOnAHostFailure) {
  const auto odd = MenuRoot::create();
  // The reserved window id sits on a plain entry, not a group, and no entry has the help id.
  // Neither may reach the host, yet the installation still succeeds.
  ASSERT_TRUE(odd->append(PlainMenuEntry::create({.id = std::string(kWindowMenuId), .text = "Window"})));
  MenuRegistry registry(nullptr);
  RecordingHost host;
  ASSERT_TRUE(install_app_menu(odd, registry, host));
  EXPECT_THAT(host.calls, ElementsAre("show " + odd->id()));

  // The registry is shared with the first half, so odd is the application menu when this second
  // installation fails.
  const auto menu = *build_default_menu(kTalvenor);
  RecordingHost failing;
  failing.refuse_with = "no display";
  const auto installed = install_app_menu(menu, registry, failing);
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), "no display");
  EXPECT_EQ(registry.app_menu(), odd);  // the failed menu was not recorded
}

}  // namespace
}  // namespace talvenor::presentation
