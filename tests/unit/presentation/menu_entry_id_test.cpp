// Threaded: the ThreadSanitizer build runs these tests too.
#include "presentation/menus/menu_entry_id.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "presentation/menus/menu_clickable_entry.hpp"
#include "presentation/menus/menu_container.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::presentation {
namespace {

TEST(MenuEntryId, CounterStartsAtZeroAndWrapsAfterThirtyTwoBits) {
  MenuEntryIdCounter fresh;
  EXPECT_EQ(fresh.next(), "0");
  EXPECT_EQ(fresh.next(), "1");
  EXPECT_EQ(fresh.next(), "2");

  // Starts two values before the wrap: 4294967294, then the largest 32-bit value 4294967295, then
  // 0.
  MenuEntryIdCounter near_end(4294967294U);
  EXPECT_EQ(near_end.next(), "4294967294");
  EXPECT_EQ(near_end.next(), "4294967295");
  EXPECT_EQ(near_end.next(), "0");
}

TEST(MenuEntryId, EveryNodeCreatedWithoutIdTakesTheNextValueWhateverItsKind) {
  const auto to_number = [](const MenuEntryId& id) { return std::stoull(id); };
  const auto root = MenuRoot::create();
  const auto group = MenuGroup::create({.text = "File"});
  const auto named = PlainMenuEntry::create({.id = "save", .text = "Save"});  // consumes nothing
  const auto stock = StockMenuEntry::create(StockKind::copy, "Talvenor");
  const auto check = CheckMenuEntry::create({.text = "Wrap"});

  EXPECT_EQ(named->id(), "save");
  // Ids are compared with the root's and not with fixed numbers, because other tests in the same
  // process may already have advanced the shared counter.
  EXPECT_EQ(to_number(group->id()), to_number(root->id()) + 1);
  EXPECT_EQ(to_number(stock->id()), to_number(root->id()) + 2);
  EXPECT_EQ(to_number(check->id()), to_number(root->id()) + 3);
}

TEST(MenuEntryId, ConcurrentGenerationHandsOutEachValueOnce) {
  MenuEntryIdCounter counter;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 2000;
  // Each thread fills its own vector, so the counter is the only thing they share. The outer
  // vector is sized up front and never grows, which keeps the captured references valid.
  std::vector<std::vector<MenuEntryId>> made(kThreads);
  {
    // The jthread destructors join at the end of this block, so the ids are complete before they
    // are read below.
    std::vector<std::jthread> threads;
    for (auto& ids : made) {
      threads.emplace_back([&counter, &ids] {
        for (int i = 0; i < kPerThread; ++i) ids.push_back(counter.next());
      });
    }
  }
  std::vector<unsigned long> numbers;
  for (const auto& ids : made) {
    for (const auto& id : ids) numbers.push_back(std::stoul(id));
  }
  std::ranges::sort(numbers);
  // After sorting, value i must stand at index i for all 8000 ids, which rules out both duplicates
  // and gaps.
  for (std::size_t i = 0; i < numbers.size(); ++i) ASSERT_EQ(numbers[i], i);
}

}  // namespace
}  // namespace talvenor::presentation
