/*
 * Follows a menu click from the entry to the posted activation, then the same path started from an
 * id through the registry. The poster is replaced by one that collects activations in a vector, so
 * the tests see at once what an event loop would receive. The registry looks the id up in the
 * current application menu and activates what it finds; entries that are not clickable post
 * nothing and report false.
 */
#include "presentation/menus/menu_activation.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "presentation/menus/menu_clickable_entry.hpp"
#include "presentation/menus/menu_registry.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::presentation {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Stands in for the event loop: keeps what was posted.
struct PostedActivations {
  std::vector<MenuActivation> posted;
  // The returned function captures this, so the struct must outlive whatever holds the poster.
  MenuActivationPoster poster() {
    return [this](MenuActivation activation) { posted.push_back(std::move(activation)); };
  }
};

TEST(MenuActivation, ClickableEntriesPostTheirIdAndStockEntriesNothing) {
  struct ClickCase {
    std::shared_ptr<MenuEntry> entry;
    bool posts;
  };
  const ClickCase cases[] = {
      {PlainMenuEntry::create({.id = "save", .text = "Save"}), true},
      {IconMenuEntry::create({.id = "print", .text = "Print"}), true},
      {CheckMenuEntry::create({.id = "wrap", .text = "Wrap"}), true},
      {StockMenuEntry::create(StockKind::copy, "Talvenor"), false},
      {StockMenuEntry::create(StockKind::quit, "Talvenor"), false},
      {StockMenuEntry::create(StockKind::about, "Talvenor", {.about = AboutInfo{.name = "Talvenor"}}), false},
      {MenuGroup::create({.id = "file", .text = "File"}), false},
  };
  for (const auto& [entry, posts] : cases) {
    PostedActivations loop;
    // The return value and the posted list must agree: true with exactly one activation, false
    // with none.
    EXPECT_EQ(activate_menu_entry(*entry, loop.poster()), posts) << entry->id();
    if (posts) {
      EXPECT_THAT(loop.posted, ElementsAre(MenuActivation{entry->id()}));
    } else {
      EXPECT_THAT(loop.posted, IsEmpty()) << entry->id();
    }
  }
}

// A handler that reads the entry on receiving the activation must see the new state. The entry
// starts unchecked, so two clicks are seen as true, then false.
TEST(MenuActivation, ACheckEntryTogglesBeforeItsActivationIsPosted) {
  const auto wrap = CheckMenuEntry::create({.id = "wrap", .text = "Wrap"});
  std::vector<bool> state_when_posted;
  const MenuActivationPoster post = [&](MenuActivation) { state_when_posted.push_back(wrap->checked()); };

  activate_menu_entry(*wrap, post);
  activate_menu_entry(*wrap, post);
  EXPECT_THAT(state_when_posted, ElementsAre(true, false));
}

TEST(MenuRegistry, RecordsMenusByIdAndTheCurrentApplicationMenu) {
  MenuRegistry registry(nullptr);
  const auto first = MenuRoot::create({"bar"});
  const auto second = MenuRoot::create({"bar"});
  EXPECT_EQ(registry.app_menu(), nullptr);

  registry.add(first);
  EXPECT_EQ(registry.find("bar"), first);
  // Same id as the first menu: the later one takes its place in the lookup.
  registry.add(second);
  EXPECT_EQ(registry.find("bar"), second);
  EXPECT_EQ(registry.find("other"), nullptr);

  // Setting a menu hands back the one it replaces, which is null the first time.
  EXPECT_EQ(registry.set_app_menu(first), nullptr);
  EXPECT_EQ(registry.set_app_menu(second), first);
  EXPECT_EQ(registry.app_menu(), second);
}

TEST(MenuRegistry, ActivationByIdUsesTheFirstMatchOfTheApplicationMenu) {
  PostedActivations loop;
  MenuRegistry registry(loop.poster());
  const auto bar = MenuRoot::create();
  const auto view = MenuGroup::create({.text = "View"});
  const auto stock = StockMenuEntry::create(StockKind::fullscreen, "Talvenor");
  const auto first = CheckMenuEntry::create({.id = "ruler", .text = "Ruler"});
  const auto second = CheckMenuEntry::create({.id = "ruler", .text = "Ruler again"});
  ASSERT_TRUE(view->append(first));
  ASSERT_TRUE(view->append(stock));
  ASSERT_TRUE(bar->append(view));
  ASSERT_TRUE(bar->append(second));
  // The menu is never passed to add, so activation by id depends on the application menu alone.
  registry.set_app_menu(bar);

  EXPECT_TRUE(registry.activate("ruler"));
  // Both check entries share the id, but the search enters View before it reaches the second one,
  // so only the first toggles.
  EXPECT_TRUE(first->checked());
  EXPECT_FALSE(second->checked());
  // The stock entry is found, but it is not clickable, so nothing is posted.
  EXPECT_FALSE(registry.activate(stock->id()));
  EXPECT_FALSE(registry.activate("missing"));
  EXPECT_THAT(loop.posted, ElementsAre(MenuActivation{"ruler"}));
}

}  // namespace
}  // namespace talvenor::presentation
