/*
 * Exercises the tree that menus are built from: placing and removing children, refusing cycles,
 * searching by id and notifying observers. Containers hold shared pointers, so one node can sit in
 * several places, and its identity is the node and not its id. That sharing is why a change made
 * once shows everywhere, and why each placement of a container has to be checked for cycles.
 * Refused operations return an error or null and leave the children as they were.
 */
#include "presentation/menus/menu_container.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/menus/menu_clickable_entry.hpp"

namespace talvenor::presentation {
namespace {

using ::testing::ElementsAre;

// The id doubles as the text, so a list of ids is enough to check an order.
std::shared_ptr<PlainMenuEntry> plain(std::string id) {
  return PlainMenuEntry::create({.id = id, .text = id});
}

std::vector<std::string> ids_of(const MenuContainer& container) {
  std::vector<std::string> ids;
  for (const auto& child : container.items()) ids.push_back(child->id());
  return ids;
}

TEST(MenuContainer, KeepsChildrenInTheOrderTheyArePlaced) {
  const auto menu = MenuRoot::create();
  ASSERT_TRUE(menu->append(plain("b")));
  ASSERT_TRUE(menu->prepend(plain("a")));
  ASSERT_TRUE(menu->append(plain("d")));
  // The index is the place the new child takes: a, b, d becomes a, b, c, d.
  ASSERT_TRUE(menu->insert(plain("c"), 2));
  ASSERT_TRUE(menu->insert(plain("e"), 99));  // past the end: appended
  EXPECT_THAT(ids_of(*menu), ElementsAre("a", "b", "c", "d", "e"));

  const auto removed = menu->remove_at(1);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(removed->id(), "b");
  // Four children remain, so index 4 is just past the end and gives null, whereas insert accepts
  // such an index.
  EXPECT_EQ(menu->remove_at(4), nullptr);
  EXPECT_THAT(ids_of(*menu), ElementsAre("a", "c", "d", "e"));
}

TEST(MenuContainer, RemoveTakesTheFirstOccurrenceAndRefusesANonChild) {
  const auto group = MenuGroup::create({.text = "Edit"});
  const auto shared = plain("x");
  ASSERT_TRUE(group->append(shared));
  ASSERT_TRUE(group->append(plain("y")));
  ASSERT_TRUE(group->append(shared));

  ASSERT_TRUE(group->remove(*shared));
  // The group held x, y, x with the same node at both ends; only the front one goes.
  EXPECT_THAT(ids_of(*group), ElementsAre("y", "x"));

  // Removal compares nodes, so an equal id does not make this entry a child.
  const auto stranger = plain("x");  // same id, other node
  const auto refused = group->remove(*stranger);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "This menu item is not a child of this `Menu` or `Submenu`");
  EXPECT_THAT(ids_of(*group), ElementsAre("y", "x"));
}

TEST(MenuContainer, RefusesEveryPlacementThatWouldMakeACycle) {
  const auto root = MenuRoot::create();
  const auto outer = MenuGroup::create({.id = "outer", .text = "Outer"});
  const auto inner = MenuGroup::create({.id = "inner", .text = "Inner"});
  const auto leaf = MenuGroup::create({.id = "leaf", .text = "Leaf"});
  ASSERT_TRUE(root->append(outer));
  ASSERT_TRUE(outer->append(inner));
  ASSERT_TRUE(inner->append(leaf));

  struct Placement {
    std::shared_ptr<MenuContainer> into;
    std::shared_ptr<MenuContainer> item;
  };
  const Placement refused[] = {
      {outer, outer},  // itself
      {inner, outer},  // its child
      {leaf, outer},   // a deeper descendant
      {leaf, root},    // a root into its own tree
  };
  // The chain is root, outer, inner, leaf. Each of these placements would let a container be
  // reached from itself, at no, one, two or three levels of depth.
  for (const auto& [into, item] : refused) {
    const auto placed = into->append(item);
    ASSERT_FALSE(placed) << item->id() << " into " << into->id();
    EXPECT_EQ(placed.error(), "Adding this submenu would create a cycle; a submenu cannot contain itself");
  }
  // The leaf was the target of two refused placements and must still be empty.
  EXPECT_THAT(ids_of(*leaf), ElementsAre());

  // The same group twice side by side, or in a sibling, is no cycle.
  ASSERT_TRUE(outer->append(leaf));
  // By now leaf sits in inner, outer and root. Sharing is allowed as long as no path leads back to
  // the same container.
  ASSERT_TRUE(root->insert(leaf, 0));
}

TEST(MenuContainer, RefusesAMissingItem) {
  const auto root = MenuRoot::create();
  EXPECT_FALSE(root->append(nullptr));
  EXPECT_TRUE(root->items().empty());
}

TEST(MenuContainer, FindsTheFirstMatchDepthFirstInChildOrder) {
  // root: [a: [dup(1), b: [dup(2)]], dup(3)]
  const auto root = MenuRoot::create({"top"});
  const auto a = MenuGroup::create({.id = "a", .text = "A"});
  const auto b = MenuGroup::create({.id = "b", .text = "B"});
  const auto dup1 = PlainMenuEntry::create({.id = "dup", .text = "1"});
  const auto dup2 = PlainMenuEntry::create({.id = "dup", .text = "2"});
  const auto dup3 = PlainMenuEntry::create({.id = "dup", .text = "3"});
  const auto deep = PlainMenuEntry::create({.id = "deep", .text = "deep"});
  // Built from the inside out, and the calls decide the order: b holds dup2 then deep, a holds b
  // then dup1, and root holds a then dup3.
  ASSERT_TRUE(b->append(deep));
  ASSERT_TRUE(a->append(b));
  ASSERT_TRUE(a->append(dup1));
  ASSERT_TRUE(root->append(a));
  ASSERT_TRUE(root->append(dup3));
  ASSERT_TRUE(b->prepend(dup2));

  EXPECT_EQ(root->find("dup"), dup2);  // inside b, which comes before dup1
  EXPECT_EQ(root->find("deep"), deep);
  EXPECT_EQ(root->find("b"), b);
  EXPECT_EQ(a->find("dup"), dup2);
  EXPECT_EQ(root->find("top"), nullptr);  // the container itself is no child
  EXPECT_EQ(root->find("missing"), nullptr);
}

TEST(MenuContainer, ASharedChildIsOneNodeEverywhereItIsShown) {
  const auto file = MenuGroup::create({.text = "File"});
  const auto popup = MenuRoot::create();
  const auto wrap = CheckMenuEntry::create({.id = "wrap", .text = "Wrap"});
  ASSERT_TRUE(file->append(wrap));
  ASSERT_TRUE(popup->append(wrap));

  // Each container's native item observes the node it shows.
  std::vector<std::string> seen;
  // The subscription has to be kept, because letting go of it ends the observation, as the reset
  // below does.
  auto in_file = file->items().front()->observe([&](MenuChange) { seen.push_back("file"); });
  auto in_popup = popup->items().front()->observe([&](MenuChange) { seen.push_back("popup"); });

  wrap->set_text("Wrap &Lines");
  wrap->set_checked(true);
  const auto shown = std::static_pointer_cast<CheckMenuEntry>(popup->find("wrap"));
  EXPECT_EQ(shown->display_text(), "Wrap Lines");
  EXPECT_TRUE(shown->checked());
  // Two changes with two observers each make four notices, in the order the observers subscribed.
  EXPECT_THAT(seen, ElementsAre("file", "popup", "file", "popup"));

  wrap->set_checked(true);  // no change, no notice
  in_popup.reset();
  wrap->set_enabled(false);
  EXPECT_THAT(seen, ElementsAre("file", "popup", "file", "popup", "file"));
}

TEST(MenuContainer, ObserversHearOfChildChangesAndMayDetachEachOtherWhileNotified) {
  const auto root = MenuRoot::create();
  std::vector<MenuChange> changes;
  // Declared before the first observer because that one's callback resets it. It is empty until
  // assigned below.
  MenuSubscription second;
  auto first = root->observe([&](MenuChange change) {
    changes.push_back(change);
    second.reset();  // e.g. the other native item went away
  });
  second = root->observe([&](MenuChange) { ADD_FAILURE() << "detached observer called"; });

  ASSERT_TRUE(root->append(plain("a")));
  ASSERT_NE(root->remove_at(0), nullptr);
  // The first observer detaches the second during the first notice, so the second must not be
  // called even in that round. Resetting it again on the removal does nothing.
  EXPECT_THAT(changes, ElementsAre(MenuChange::children, MenuChange::children));
}

}  // namespace
}  // namespace talvenor::presentation
