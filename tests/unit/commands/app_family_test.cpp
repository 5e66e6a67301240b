/*
 * Drives the app command table directly, without a router or grants, over a fake runtime that logs
 * native calls as text. AppCommands builds the table with two windows open; a test sends a command
 * with JSON arguments through call and compares the reply, which reads as ok with a JSON value or
 * error with a message. Effects on windows, dock and exit are read from the runtime's log, those
 * on data stores from the fake's own lists.
 */
#include "commands/app/app_family.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/images/image_family.hpp"
#include "support/command_call.hpp"
#include "support/fake_runtime.hpp"

namespace talvenor::commands {
namespace {

using nlohmann::json;
using testing::call_command;
using ::testing::ElementsAre;
using testing::ok_value;

// The order of the members matters: registry is built from runtime, and table, which is made from
// the members above it, is destroyed first.
struct AppCommands {
  // Eight bytes are two RGBA pixels of four bytes each, which fits the fixed width of 2 and height
  // of 1 below. An empty vector gives an application without an icon.
  explicit AppCommands(std::vector<std::uint8_t> icon_pixels = {1, 2, 3, 4, 5, 6, 7, 8})
      : icon(std::move(icon_pixels)) {
    for (const char* label : {"main", "side"}) {
      ids.push_back(runtime.open_window(label));
      (void)registry.add_window({.id = ids.back(), .label = label});
    }
    // Drops what the setup logged, so that the log holds the effects of the commands alone.
    runtime.log.clear();
    table = app_commands({
        .facts = {.name = "Talvenor",
                  .version = "1.0.0",
                  .identifier = "com.talvenor.app",
                  .shell_version = "2.12.1",
                  .icon_rgba = this->icon,
                  .icon_width = 2,
                  .icon_height = 1},
        .runtime = runtime,
        .resources = resources,
        .registry = registry,
    });
  }
  std::string call(std::string_view command, const json& args = json::object()) {
    return call_command(table, command, args);
  }

  std::vector<std::uint8_t> icon;
  testing::FakeRuntime runtime;
  ResourceTableRegistry resources;
  WindowRegistry registry{runtime};
  std::vector<platform::WindowId> ids;
  CommandTableFamily::Table table;
};

TEST(AppFamily, TheApplicationsFacts) {
  AppCommands c;
  const std::pair<std::string_view, std::string> cases[] = {
      {"name", "ok \"Talvenor\""},
      {"version", "ok \"1.0.0\""},
      {"identifier", "ok \"com.talvenor.app\""},
      {"varlo_version", "ok \"2.12.1\""},
      {"bundle_type", "ok \"app\""},
      {"supports_multiple_windows", "ok true"},
  };
  for (const auto& [command, reply] : cases) EXPECT_EQ(c.call(command), reply) << command;
}

TEST(AppFamily, TheDefaultIconIsACopyHeldForTheWebView) {
  AppCommands c;
  const json rid = ok_value(c.call("default_window_icon"));
  // Built over the same resource registry, so the rid handed out by the app command can be read
  // back through the image family.
  const auto image_table = image_commands(c.resources);
  EXPECT_EQ(ok_value(call_command(image_table, "rgba", {{"rid", rid}})), json({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_NE(ok_value(c.call("default_window_icon")), rid) << "each call holds a new copy";
  AppCommands without(std::vector<std::uint8_t>{});
  EXPECT_EQ(without.call("default_window_icon"), "ok null");
}

TEST(AppFamily, ActsOnEveryWindowAndTheApplication) {
  AppCommands c;
  // A null theme and an absent one both select the system theme, which is why the log shows that
  // pair of lines twice. Hiding the application minimizes its windows one by one in the order they
  // were added, and showing it unminimizes them.
  const std::pair<std::string_view, json> calls[] = {
      {"app_hide", json::object()},
      {"app_show", json::object()},
      {"set_app_theme", {{"theme", "dark"}}},
      {"set_app_theme", {{"theme", nullptr}}},
      {"set_app_theme", json::object()},
      {"set_app_theme", {{"theme", "light"}}},
      {"set_dock_visibility", {{"visible", false}}},
  };
  for (const auto& [command, args] : calls) EXPECT_EQ(c.call(command, args), "ok null") << command;
  EXPECT_THAT(c.runtime.log,
              ElementsAre("minimize 1", "minimize 2", "unminimize 1", "unminimize 2", "theme dark 1",
                          "theme dark 2", "theme system 1", "theme system 2", "theme system 1",
                          "theme system 2", "theme light 1", "theme light 2", "dock hidden"));
  EXPECT_EQ(
      c.call("set_app_theme", {{"theme", "blue"}}),
      "error invalid args `theme` for command `set_app_theme`: unknown variant `blue`, expected `light` or "
      "`dark`");
  EXPECT_EQ(c.call("exit", {{"code", 7}}), "ok null");
  EXPECT_EQ(c.runtime.log.back(), "request_exit 7");
  // 2147483648 is one more than the largest i32, 2147483647, so the code is refused while the
  // arguments are decoded.
  EXPECT_EQ(
      c.call("exit", {{"code", 2147483648}}),
      "error invalid args `code` for command `exit`: invalid value: integer `2147483648`, expected i32");
}

TEST(AppFamily, DataStoresInUseAndTheirRemoval) {
  AppCommands c;
  const platform::DataStoreIdentifier in_use{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  c.runtime.stores.in_use = {in_use};
  EXPECT_EQ(c.call("fetch_data_store_identifiers"), "ok [[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]]");
  EXPECT_EQ(c.call("remove_data_store", {{"uuid", in_use}}), "error runtime error: the data store is in use");
  const json other = json::array({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(c.call("remove_data_store", {{"uuid", other}}), "ok null");
  // The one removal is that of other; the refused attempt on the store in use left no entry.
  EXPECT_EQ(c.runtime.stores.removed.size(), 1u);
  EXPECT_EQ(
      c.call("remove_data_store", {{"uuid", {1, 2}}}),
      "error invalid args `uuid` for command `remove_data_store`: invalid length 2, expected an array of "
      "length 16");
}

}  // namespace
}  // namespace talvenor::commands
