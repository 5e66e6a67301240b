/*
 * Checks how the registry ties labels and ids to windows and web views: what it refuses, in which
 * order it lists, and what a removal takes along. Each test builds a registry over its own fake
 * runtime and adds a window before the web view that names it.
 */
#include "commands/windows/window_registry.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_runtime.hpp"

namespace talvenor::commands {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> labels(const std::vector<WebViewRecord>& records) {
  std::vector<std::string> out;
  for (const auto& record : records) out.push_back(record.label);
  return out;
}

TEST(WindowRegistry, ATakenLabelIsRefusedWithItsTextAndTheFirstRecordStays) {
  testing::FakeRuntime runtime;
  WindowRegistry registry(runtime);
  ASSERT_TRUE(registry.add_window({.id = 1, .label = "main"}));
  // Labels are unique per kind, so a window and a web view may both be "main".
  ASSERT_TRUE(registry.add_webview({.id = 1, .label = "main", .window_label = "main", .window = 1}));
  EXPECT_EQ(registry.add_window({.id = 2, .label = "main"}).error(),
            "a window with label `main` already exists");
  EXPECT_EQ(registry.add_webview({.id = 2, .label = "main", .window_label = "main", .window = 2}).error(),
            "a webview with label `main` already exists");
  EXPECT_EQ(registry.window("main")->id, 1u);
  EXPECT_EQ(registry.window_label_of("main"), "main");
  EXPECT_EQ(registry.find_webview("main"), platform::WebViewId{1});
}

TEST(WindowRegistry, ListsOldestFirstAndAWindowTakesItsWebViewsWithIt) {
  testing::FakeRuntime runtime;
  WindowRegistry registry(runtime);
  // The ids arrive as 3, 1, 2, so the listing z, a, b shows that order comes from the id, not from
  // insertion or label.
  for (const auto& [id, label] : {std::pair{3u, "b"}, std::pair{1u, "z"}, std::pair{2u, "a"}}) {
    ASSERT_TRUE(registry.add_window({.id = id, .label = label}));
    ASSERT_TRUE(registry.add_webview({.id = id, .label = label, .window_label = label, .window = id}));
  }
  EXPECT_THAT(labels(registry.webviews()), ElementsAre("z", "a", "b"));
  EXPECT_EQ(registry.window(platform::WindowId{2})->label, "a");

  // The removed records are handed back, web views included, so the caller can still use them.
  const auto removed = registry.remove_window(2);
  EXPECT_EQ(removed.window->label, "a");
  EXPECT_THAT(labels(removed.webviews), ElementsAre("a"));
  EXPECT_EQ(registry.window_count(), 2u);
  EXPECT_FALSE(registry.webview("a").has_value());
  EXPECT_TRUE(registry.add_window({.id = 4, .label = "a"})) << "a label is free again once its window went";

  // Removal works one way: a web view goes without its window.
  registry.remove_webview(3);
  EXPECT_THAT(labels(registry.webviews()), ElementsAre("z"));
  EXPECT_TRUE(registry.window("b").has_value()) << "the window of a closed web view stays";
}

}  // namespace
}  // namespace talvenor::commands
