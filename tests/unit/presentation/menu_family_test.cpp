#include "presentation/menu_commands/menu_family.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "presentation/menus/menu_clickable_entry.hpp"
#include "support/command_call.hpp"
#include "support/fake_runtime.hpp"
#include "support/fake_webview_host.hpp"

namespace talvenor::presentation {
namespace {

using nlohmann::json;
using testing::ok_value;

struct MenuCommands {
  MenuCommands() {
    webviews.add("main", 1, "main");
    // The runtime hands out the window id, so the window must be opened there before it can be
    // registered under its label.
    window = runtime.open_window("main");
    (void)windows.add_window({.id = window, .label = "main"});
    // The application menu is both recorded by id and made current. Tests recognise it by the id
    // app in replies that name the previous menu.
    menus.add(app_menu);
    menus.set_app_menu(app_menu);
  }

  std::string call(std::string_view command, const json& args) {
    return testing::call_command(table, command, args);
  }
  json ok(std::string_view command, const json& args) { return ok_value(call(command, args)); }
  // Delivers the clicks posted so far, as the application's loop would.
  void deliver_clicks() {
    for (const auto& activation : std::exchange(posted, {})) clicks.deliver(activation);
  }

  testing::FakeRuntime runtime;
  testing::FakeWebViewHost webviews;
  bridge::ChannelPayloadQueue payloads;
  commands::ResourceTableRegistry resources;
  std::vector<MenuActivation> posted;
  // Only queues the activation. Nothing reaches a channel until deliver_clicks runs.
  MenuRegistry menus{[this](MenuActivation activation) { posted.push_back(std::move(activation)); }};
  MenuClickChannels clicks{runtime};
  WindowMenus window_menus{runtime};
  commands::WindowRegistry windows{runtime};
  std::shared_ptr<MenuRoot> app_menu = MenuRoot::create(MenuEntryId("app"));
  platform::WindowId window = 0;
  commands::CommandTableFamily::Table table = menu_commands({
      .resources = resources,
      .registry = menus,
      .host = runtime,
      .runtime = runtime,
      .webviews = webviews,
      .windows = windows,
      .payloads = payloads,
      .clicks = clicks,
      .window_menus = window_menus,
      .default_menu = {.product_name = "Talvenor", .app_name = "Talvenor", .version = "1.0.0"},
  });
};

TEST(MenuFamily, NewNodesOfEveryKindAndWhatTheyTell) {
  MenuCommands c;
  struct Case {
    json args;
    std::string kind;
    std::string text;  // "text" reply
    std::string enabled;
  };
  const Case cases[] = {
      {{{"kind", "MenuItem"}, {"options", {{"id", "open"}, {"text", "&Open"}, {"enabled", false}}}},
       "MenuItem",
       "ok \"&Open\"",
       "ok false"},
      {{{"kind", "Check"}, {"options", {{"text", "Grid"}, {"checked", true}}}},
       "Check",
       "ok \"Grid\"",
       "ok true"},
      {{{"kind", "Icon"},
        {"options", {{"text", "Logo"}, {"icon", {{"rgba", {1, 2, 3, 4}}, {"width", 1}, {"height", 1}}}}}},
       "Icon",
       "ok \"Logo\"",
       "ok true"},
      {{{"kind", "Submenu"}, {"options", {{"text", "File"}}}}, "Submenu", "ok \"File\"", "ok true"},
      {{{"kind", "Predefined"}, {"options", {{"item", "Copy"}}}}, "Predefined", "ok \"&Copy\"", "ok true"},
      {{{"kind", "Predefined"}, {"options", {{"item", {{"About", nullptr}}}}}},
       "Predefined",
       "ok \"About Talvenor\"",
       "ok true"},
      {{{"kind", "Menu"}, {"options", {{"id", "bar"}}}},
       "Menu",
       "error Unexpected menu kind",
       "error Unexpected menu kind"},
  };
  for (const auto& [args, kind, text, enabled] : cases) {
    const json pair = c.ok("new", args);
    ASSERT_TRUE(pair.is_array() && pair.size() == 2) << args.dump();
    if (args["options"].contains("id")) {
      EXPECT_EQ(pair[1], args["options"]["id"]);
    }
    EXPECT_EQ(c.call("text", {{"rid", pair[0]}, {"kind", kind}}), text) << kind;
    EXPECT_EQ(c.call("is_enabled", {{"rid", pair[0]}, {"kind", kind}}), enabled) << kind;
    if (kind != "Check" && kind != "Menu") {
      EXPECT_EQ(c.call("text", {{"rid", pair[0]}, {"kind", "Check"}}),
                "error The resource id " + pair[0].dump() + " is invalid.")
          << "a rid named with another kind";
    }
  }
}

TEST(MenuFamily, ItemDescriptionsAreTriedInOrder) {
  MenuCommands c;
  const json existing = c.ok("new", {{"kind", "MenuItem"}, {"options", {{"id", "old"}, {"text", "Old"}}}});
  EXPECT_EQ(c.call("new", {{"kind", "Menu"},
                           {"options", {{"items", {{{"id", "logo"}, {"text", "L"}, {"icon", 7}}}}}}}),
            "error The resource id 7 is invalid.");

  EXPECT_EQ(c.call("new", {{"kind", "Menu"},
                           {"options", {{"items", {{{"id", "logo"}, {"text", "L"}, {"icon", "/a.png"}}}}}}}),
            "error expected RGBA image data, found a file path");

  const json bar =
      c.ok("new", {{"kind", "Menu"},
                   {"options",
                    {{"items",
                      {
                          {existing[0], "MenuItem"},
                          {{"item", "Separator"}},
                          {{"id", "grid"}, {"text", "Grid"}, {"checked", false}},
                          {{"id", "logo"},
                           {"text", "Logo"},
                           {"icon", {{"rgba", {0, 0, 0, 0}}, {"width", 1}, {"height", 1}}}},
                          {{"id", "sub"}, {"text", "More"}, {"items", {{{"id", "deep"}, {"text", "Deep"}}}}},
                          {{"id", "plain"}, {"text", "Plain"}, {"accelerator", "CmdOrCtrl+Shift+P"}},
                      }}}}});
  const json items = c.ok("items", {{"rid", bar[0]}, {"kind", "Menu"}});
  std::vector<std::string> shape;
  for (const auto& item : items)
    shape.push_back(item[1].get<std::string>() + ":" + item[2].get<std::string>());
  ASSERT_EQ(shape.size(), 6u);
  EXPECT_EQ(shape[0], "old:MenuItem");
  EXPECT_THAT(shape[1], ::testing::EndsWith(":Predefined"));
  EXPECT_EQ(std::vector(shape.begin() + 2, shape.end()),
            (std::vector<std::string>{"grid:Check", "logo:Icon", "sub:Submenu", "plain:MenuItem"}));
  const json deep = c.ok("get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "deep"}});
  EXPECT_EQ(deep[1], "deep");
  EXPECT_EQ(deep[2], "MenuItem");
  EXPECT_EQ(c.ok("get", {{"rid", bar[0]}, {"kind", "Menu"}, {"id", "none"}}), nullptr);
}

TEST(MenuFamily, ContainersChangeAndTheFailureTexts) {
  MenuCommands c;
  const json sub = c.ok("new", {{"kind", "Submenu"}, {"options", {{"id", "sub"}, {"text", "Sub"}}}});
  const json item = c.ok("new", {{"kind", "MenuItem"}, {"options", {{"id", "a"}, {"text", "A"}}}});
  const json ref = {item[0], "MenuItem"};
  const json sub_ref = {sub[0], "Submenu"};
  EXPECT_EQ(c.call("append", {{"rid", sub[0]}, {"kind", "Submenu"}, {"items", {ref}}}), "ok null");
  EXPECT_EQ(
      c.call("prepend", {{"rid", sub[0]}, {"kind", "Submenu"}, {"items", {{{"id", "b"}, {"text", "B"}}}}}),
      "ok null");
  EXPECT_EQ(
      c.call(
          "insert",
          {{"rid", sub[0]}, {"kind", "Submenu"}, {"items", {{{"id", "c"}, {"text", "C"}}}}, {"position", 1}}),
      "ok null");
  const json removed = c.ok("remove_at", {{"rid", sub[0]}, {"kind", "Submenu"}, {"position", 0}});
  EXPECT_EQ(removed[1], "b");
  EXPECT_EQ(c.ok("remove_at", {{"rid", sub[0]}, {"kind", "Submenu"}, {"position", 9}}), nullptr);
  EXPECT_EQ(c.call("remove", {{"rid", sub[0]}, {"kind", "Submenu"}, {"item", ref}}), "ok null");

  const std::pair<std::pair<std::string_view, json>, std::string> failures[] = {
      {{"append", {{"rid", item[0]}, {"kind", "MenuItem"}, {"items", json::array()}}},
       "Unexpected menu kind"},
      {{"new", {{"kind", "Predefined"}, {"options", {{"text", "x"}}}}},
       "the `item` option is required for a `Predefined` menu item"},
      {{"remove", {{"rid", sub[0]}, {"kind", "Submenu"}, {"item", ref}}},
       "menu error: This menu item is not a child of this `Menu` or `Submenu`"},
      {{"append", {{"rid", sub[0]}, {"kind", "Submenu"}, {"items", {sub_ref}}}},
       "menu error: Adding this submenu would create a cycle; a submenu cannot contain itself"},
      {{"new", {{"kind", "MenuItem"}, {"options", {{"text", "x"}, {"accelerator", "Hyper+K"}}}}},
       "menu error: invalid accelerator `Hyper+K`"},
      {{"text", {{"rid", 1}, {"kind", "Menu"}}}, "Unexpected menu kind"},
      {{"is_checked", {{"rid", item[0]}}}, "The resource id " + item[0].dump() + " is invalid."},
      {{"set_icon", {{"rid", item[0]}, {"kind", "MenuItem"}, {"icon", nullptr}}}, "Unexpected menu kind"},
      {{"set_enabled", {{"rid", 1}, {"kind", "Predefined"}, {"enabled", true}}},
       "The resource id 1 is invalid."},
      {{"new", {{"kind", "Toolbar"}}},
       "invalid args `kind` for command `new`: unknown variant `Toolbar`, expected one of `Menu`, "
       "`MenuItem`, "
       "`Predefined`, `Submenu`, `Check`, `Icon`"},
      {{"new", {{"kind", "Predefined"}, {"options", {{"item", "Teleport"}}}}},
       "invalid args `options` for command `new`: unknown variant `Teleport`, expected a predefined menu "
       "item"},
      {{"popup", {{"rid", sub[0]}, {"kind", "Submenu"}, {"window", "nowhere"}}},
       "window `nowhere` not found"},
  };
  for (const auto& [call, text] : failures)
    EXPECT_EQ(c.call(call.first, call.second), "error " + text) << call.first;
}

TEST(MenuFamily, ClicksArriveOnTheChannelOfTheirCreatorAndCheckEntriesToggle) {
  MenuCommands c;
  const json check = c.ok(
      "new",
      {{"kind", "Check"}, {"options", {{"id", "grid"}, {"text", "Grid"}}}, {"handler", "__CHANNEL__:9"}});
  const json bar = c.ok("new", {{"kind", "Menu"},
                                {"options",
                                 {{"items",
                                   {{check[0], "Check"},
                                    {{"id", "save"}, {"text", "Save"}, {"handler", "__CHANNEL__:11"}},
                                    {{"id", "quiet"}, {"text", "Quiet"}}}}}}});
  EXPECT_EQ(c.ok("set_as_app_menu", {{"rid", bar[0]}})[1], "app") << "the previous application menu";
  EXPECT_EQ(c.menus.app_menu()->id(), bar[1]);
  c.webviews.clear_scripts();
  for (const char* id : {"grid", "save", "quiet", "grid"})
    ASSERT_TRUE(c.menus.activate(std::string_view(id))) << id;
  c.deliver_clicks();
  EXPECT_EQ(c.webviews.scripts_for(1),
            (std::vector<std::string>{
                "window.__VARLO_INTERNALS__.runCallback(9, { message: \"grid\", index: 0 })",
                "window.__VARLO_INTERNALS__.runCallback(11, { message: \"save\", index: 0 })",
                "window.__VARLO_INTERNALS__.runCallback(9, { message: \"grid\", index: 1 })",
            }));
  EXPECT_EQ(c.call("is_checked", {{"rid", check[0]}}), "ok false") << "toggled twice";
  EXPECT_EQ(c.call("set_checked", {{"rid", check[0]}, {"checked", true}}), "ok null");
  EXPECT_EQ(c.call("is_checked", {{"rid", check[0]}}), "ok true");
}

TEST(MenuFamily, WindowMenusPopupsAndTheDefaultMenu) {
  MenuCommands c;
  const json first = c.ok("create_default", json::object());
  const json second = c.ok("new", {{"kind", "Menu"}, {"options", {{"id", "mine"}}}});
  EXPECT_EQ(c.ok("set_as_window_menu", {{"rid", first[0]}})[1], "app")
      << "the window showed the application's";
  EXPECT_EQ(c.runtime.window_menus.at(c.window)->id(), first[1]);
  EXPECT_EQ(c.ok("set_as_window_menu", {{"rid", second[0]}, {"window", "main"}})[1], first[1]);
  EXPECT_EQ(c.runtime.window_menus.at(c.window)->id(), "mine");
  const json items = c.ok("items", {{"rid", first[0]}, {"kind", "Menu"}});
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(c.call("text", {{"rid", items[1][0]}, {"kind", "Submenu"}}), "ok \"File\"");

  EXPECT_EQ(c.call("popup",
                   {{"rid", second[0]}, {"kind", "Menu"}, {"at", {{"Physical", {{"x", 40}, {"y", 12.5}}}}}}),
            "ok null");
  EXPECT_EQ(c.call("popup", {{"rid", items[1][0]}, {"kind", "Submenu"}}), "ok null");
  ASSERT_EQ(c.runtime.popups.size(), 2u);
  EXPECT_EQ(c.runtime.popups[0].window, c.window);
  EXPECT_EQ(c.runtime.popups[0].menu->id(), "mine");
  EXPECT_EQ(c.runtime.popups[0].at, (PopupPosition{40, 12.5, true}));
  EXPECT_FALSE(c.runtime.popups[1].at.has_value());
  EXPECT_EQ(c.call("popup", {{"rid", second[0]}, {"kind", "Menu"}, {"at", {{"Polar", {{"x", 1}}}}}}),
            "error invalid args `at` for command `popup`: unknown variant `Polar`, expected `Physical` or "
            "`Logical`");
  EXPECT_EQ(c.call("set_as_windows_menu_for_nsapp", {{"rid", items[4][0]}}), "ok null");
  EXPECT_EQ(c.runtime.windows_menu->id(), "__varlo_window_menu__");
}

TEST(MenuFamily, AWindowThatReusesALabelStartsWithTheApplicationsMenu) {
  MenuCommands c;
  const json mine = c.ok("new", {{"kind", "Menu"}, {"options", {{"id", "mine"}}}});
  c.ok("set_as_window_menu", {{"rid", mine[0]}});
  // The window is removed from both the runtime and the registry before its label is used again.
  c.runtime.close_window(c.window);
  c.windows.remove_window(c.window);
  c.window = c.runtime.open_window("main");
  (void)c.windows.add_window({.id = c.window, .label = "main"});
  // The menu belongs to the window and not to its label, so the new main window must not inherit
  // the entry left by the old one.
  EXPECT_EQ(c.ok("set_as_window_menu", {{"rid", mine[0]}})[1], "app") << "not the closed window's menu";
  // Setting the same menu again answers with itself, which shows that the call before was recorded
  // for the new window.
  EXPECT_EQ(c.ok("set_as_window_menu", {{"rid", mine[0]}})[1], "mine");
}

// The node is found before the rest of the arguments are read, and a kind
// that does not fit is refused before "rid" is read.
TEST(MenuFamily, ArgumentsAreCheckedInTheirOrder) {
  MenuCommands c;
  const json menu = c.ok("new", {{"kind", "Menu"}});
  const json copy = c.ok("new", {{"kind", "Predefined"}, {"options", {{"item", "Copy"}}}});
  const json sub = c.ok("new", {{"kind", "Submenu"}, {"options", {{"text", "Sub"}}}});
  const std::pair<std::pair<std::string_view, json>, std::string> cases[] = {
      {{"append", {{"kind", "MenuItem"}}}, "error Unexpected menu kind"},
      {{"append", {{"kind", "Menu"}, {"rid", 999}, {"items", 5}}}, "error The resource id 999 is invalid."},
      {{"append", {{"kind", "Menu"}, {"rid", menu[0]}, {"items", 5}}},
       "error invalid args `items` for command `append`: invalid type: integer `5`, expected a sequence"},
      {{"insert", {{"kind", "Menu"}, {"rid", menu[0]}, {"items", json::array()}, {"position", nullptr}}},
       "error invalid args `position` for command `insert`: invalid type: null, expected u64"},
      {{"set_enabled", {{"kind", "Predefined"}, {"rid", copy[0]}, {"enabled", "x"}}},
       "error Unexpected menu kind"},
      {{"popup", {{"kind", "Submenu"}, {"rid", sub[0]}, {"window", "nowhere"}, {"at", {{"Polar", 1}}}}},
       "error window `nowhere` not found"},
      {{"new", {{"kind", "Toolbar"}, {"options", 5}}},
       "error invalid args `kind` for command `new`: unknown variant `Toolbar`, expected one of `Menu`, "
       "`MenuItem`, "
       "`Predefined`, `Submenu`, `Check`, `Icon`"},
      // Inside an item a member given as null is left out.
      {{"append", {{"kind", "Menu"}, {"rid", menu[0]}, {"items", {{{"text", nullptr}}}}}},
       "error invalid args `items` for command `append`: missing field `text`"},
      {{"append", {{"kind", "Menu"}, {"rid", menu[0]}, {"items", {{{"text", "A"}, {"enabled", nullptr}}}}}},
       "ok null"},
  };
  for (const auto& [call, text] : cases) EXPECT_EQ(c.call(call.first, call.second), text) << call.second;
}

}  // namespace
}  // namespace talvenor::presentation
