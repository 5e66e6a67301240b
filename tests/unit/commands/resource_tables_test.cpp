#include <gtest/gtest.h>

#include <deque>

#include "commands/resources/resource_table_registry.hpp"

namespace talvenor::commands {
namespace {

// Two kinds with no content, so that a lookup can fail on the type alone.
struct Thing final : Resource {};
struct Other final : Resource {};

// Hands out the ids given, in order.
ResourceTable::Draw drawing(std::deque<ResourceId> ids) {
  // The list sits behind a shared pointer so that the lambda can pop from it without being
  // mutable, and so that copies of the lambda go on through one list. It must hold an id for each
  // draw, as `front` on an empty deque is undefined.
  return [ids = std::make_shared<std::deque<ResourceId>>(std::move(ids))] {
    const ResourceId id = ids->front();
    ids->pop_front();
    return id;
  };
}

TEST(ResourceTable, AnIdAlreadyHeldIsDrawnAgain) {
  // The first add takes 5. The second draws 5 and 5, both held, and then takes 9. The third passes
  // over 5 and 9 and takes 2, which uses up the list.
  ResourceTable table(drawing({5, 5, 5, 9, 5, 9, 2}));
  EXPECT_EQ(table.add(std::make_shared<Thing>()), 5u);
  EXPECT_EQ(table.add(std::make_shared<Thing>()), 9u);
  EXPECT_EQ(table.add(std::make_shared<Thing>()), 2u);
  EXPECT_EQ(table.size(), 3u);
}

TEST(ResourceTable, AnIdNotHeldOrOfAnotherKindIsInvalid) {
  ResourceTable table(drawing({7}));
  const auto thing = std::make_shared<Thing>();
  ASSERT_EQ(table.add(thing), 7u);
  EXPECT_EQ(table.get<Thing>(7).value(), thing);
  // An id held by another kind gives the same text as an id not held at all.
  EXPECT_EQ(table.get<Other>(7).error(), "The resource id 7 is invalid.");
  EXPECT_EQ(table.get<Thing>(8).error(), "The resource id 8 is invalid.");
  EXPECT_EQ(table.get<Thing>(4294967295u).error(), "The resource id 4294967295 is invalid.");
}

TEST(ResourceTableRegistry, CloseSearchesTheWebViewThenItsWindowThenTheApplication) {
  // The same id in all three tables: each close takes the next one in order.
  ResourceTableRegistry tables([] { return ResourceId{3}; });
  auto in_webview = std::make_shared<Thing>();
  auto in_window = std::make_shared<Thing>();
  auto in_app = std::make_shared<Thing>();
  const std::weak_ptr<Thing> watched[] = {in_webview, in_window, in_app};
  tables.webview("side")->add(std::move(in_webview));
  tables.window("main")->add(std::move(in_window));
  tables.app().add(std::move(in_app));

  for (int closed = 1; closed <= 3; ++closed) {
    ASSERT_TRUE(tables.close("side", "main", 3));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(watched[i].expired(), i < closed) << "close " << closed;
  }
  EXPECT_EQ(tables.close("side", "main", 3).error(), "The resource id 3 is invalid.");
  // Another web view's table is not searched.
  tables.webview("other")->add(std::make_shared<Thing>());
  EXPECT_EQ(tables.close("side", "main", 3).error(), "The resource id 3 is invalid.");
}

TEST(ResourceTableRegistry, GoingWebViewsAndWindowsAndExitEmptyTheirTables) {
  ResourceTableRegistry tables;
  auto webview_thing = std::make_shared<Thing>();
  auto window_thing = std::make_shared<Thing>();
  auto app_thing = std::make_shared<Thing>();
  const auto held_webview_table = tables.webview("main");
  held_webview_table->add(webview_thing);
  tables.window("main")->add(window_thing);
  tables.app().add(app_thing);
  std::weak_ptr<Thing> webview_watch = webview_thing, window_watch = window_thing, app_watch = app_thing;
  webview_thing.reset();
  window_thing.reset();
  app_thing.reset();

  tables.drop_webview("main");
  EXPECT_TRUE(webview_watch.expired()) << "a table still held elsewhere is emptied too";
  EXPECT_FALSE(window_watch.expired());
  EXPECT_EQ(tables.webview("main")->size(), 0u);
  tables.drop_window("main");
  EXPECT_TRUE(window_watch.expired());
  EXPECT_FALSE(app_watch.expired());
  tables.clear();
  EXPECT_TRUE(app_watch.expired());
}

}  // namespace
}  // namespace talvenor::commands
