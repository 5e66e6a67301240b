// The vocabularies of the core families as a
// page meets them: refused, every one, by the shipped (empty) grants, and each
// known to its family once granted.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "bridge/access/access_authority.hpp"
#include "bridge/routing/command_router.hpp"
#include "commands/core_families.hpp"
#include "commands/webviews/webview_family.hpp"
#include "commands/windows/window_family.hpp"
#include "presentation/menu_commands/menu_family.hpp"
#include "support/fake_runtime.hpp"
#include "support/fake_webview_host.hpp"
#include "support/fake_windows.hpp"
#include "support/test_family.hpp"

namespace talvenor::commands {
namespace {

// Maps a family to the commands it has to know. The tests join the two as plugin:family|command,
// for example plugin:resources|close, so an entry here is granted and called without further
// edits. A command that exists in a family but is not listed here is noticed just for window and
// webview, whose tables are compared as a whole. The views point into string literals and stay
// valid for the whole run.
const std::map<std::string_view, std::vector<std::string_view>> kVocabulary = {
    {"path",
     {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"}},
    {"app",
     {"name", "version", "identifier", "varlo_version", "bundle_type", "supports_multiple_windows",
      "default_window_icon", "app_show", "app_hide", "set_app_theme", "set_dock_visibility",
      "fetch_data_store_identifiers", "remove_data_store", "exit"}},
    {"window",
     {"get_all_windows",
      "scale_factor",
      "inner_position",
      "outer_position",
      "inner_size",
      "outer_size",
      "is_fullscreen",
      "is_minimized",
      "is_maximized",
      "is_focused",
      "is_decorated",
      "is_resizable",
      "is_maximizable",
      "is_minimizable",
      "is_closable",
      "is_visible",
      "is_enabled",
      "is_always_on_top",
      "title",
      "theme",
      "current_monitor",
      "primary_monitor",
      "monitor_from_point",
      "available_monitors",
      "cursor_position",
      "set_resizable",
      "set_maximizable",
      "set_minimizable",
      "set_closable",
      "set_enabled",
      "set_focusable",
      "set_decorations",
      "set_shadow",
      "set_always_on_top",
      "set_always_on_bottom",
      "set_visible_on_all_workspaces",
      "set_content_protected",
      "set_skip_taskbar",
      "set_fullscreen",
      "set_simple_fullscreen",
      "set_cursor_grab",
      "set_cursor_visible",
      "set_ignore_cursor_events",
      "set_title",
      "set_size",
      "set_min_size",
      "set_max_size",
      "set_size_constraints",
      "set_position",
      "set_cursor_position",
      "set_cursor_icon",
      "set_theme",
      "set_background_color",
      "set_title_bar_style",
      "set_effects",
      "set_progress_bar",
      "set_badge_count",
      "set_badge_label",
      "set_icon",
      "request_user_attention",
      "set_fullscreen_on_monitor",
      "start_resize_dragging",
      "show",
      "hide",
      "center",
      "set_focus",
      "maximize",
      "unmaximize",
      "minimize",
      "unminimize",
      "toggle_maximize",
      "internal_toggle_maximize",
      "start_dragging",
      "close",
      "destroy",
      "create"}},
    {"webview",
     {"create_webview_window", "create_webview", "get_all_webviews", "webview_position", "webview_size",
      "set_webview_position", "set_webview_size", "set_webview_auto_resize", "set_webview_focus",
      "set_webview_zoom", "set_webview_background_color", "webview_show", "webview_hide", "print",
      "clear_all_browsing_data", "webview_close", "reparent"}},
    {"resources", {"close"}},
    {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
    {"menu",
     {"new",
      "append",
      "prepend",
      "insert",
      "remove",
      "remove_at",
      "items",
      "get",
      "popup",
      "create_default",
      "set_as_app_menu",
      "set_as_window_menu",
      "text",
      "set_text",
      "is_enabled",
      "set_enabled",
      "set_accelerator",
      "set_as_windows_menu_for_nsapp",
      "set_as_help_menu_for_nsapp",
      "is_checked",
      "set_checked",
      "set_icon"}},
};

// Gives each listed command one grant with the pattern * for windows and web views, no scope, and
// the local context, which suits the calls below because their origin lies under the base address
// given to AccessAuthority. The key is the full text a page sends, so it must be composed exactly
// as the tests compose it.
bridge::AccessTables granting_everything() {
  const bridge::CommandGrant everywhere{
      .scope = std::nullopt, .windows = {"*"}, .webviews = {"*"}, .context = bridge::LocalContext{}};
  bridge::AccessTables tables;
  for (const auto& [family, commands] : kVocabulary) {
    for (const auto command : commands) {
      tables.allowed.emplace("plugin:" + std::string(family) + "|" + std::string(command),
                             std::vector{everywhere});
    }
  }
  return tables;
}

// The core families over the fake runtime, behind a router with the given grants.
struct Rig {
  // The steps build on each other: the web view and the window exist before the families are made,
  // and the router comes last, so that it meets a registry already holding the families. The value
  // calls throw when a step fails, which ends the test before a half-built rig is used.
  explicit Rig(bridge::AccessTables tables)
      : access(bridge::AccessAuthority::create(
                   {.base = url::Url::parse("https://app.talvenor.com/").value(), .app_schemes = {}},
                   std::move(tables))
                   .value()) {
    webviews.add("main", 1, "main");
    window = windows.open("main");
    auto made = make_core_families({
        .events = events,
        .tasks = tasks,
        .resources = resources,
        .path = {.folders = [] { return platform::UserFolders{}; }, .identifier = "com.talvenor.app"},
        .app = {.facts = {.name = "Talvenor"},
                .runtime = runtime,
                .resources = resources,
                .registry = windows.registry()},
        .windows = windows.services(),
        .menu_commands = presentation::menu_commands({
            .resources = resources,
            .registry = menus,
            .host = runtime,
            .runtime = runtime,
            .webviews = webviews,
            .windows = windows.registry(),
            .payloads = payloads,
            .clicks = clicks,
            .window_menus = window_menus,
            .default_menu = {},
        }),
    });
    // The ASSERT macros cannot be used in a constructor, so a family that add refuses is reported
    // and the setup carries on.
    for (auto& family : made.value()) EXPECT_TRUE(families.add(family));
    router.emplace(bridge::CommandRouter::Parts{
        .invoke_key = "ZZZZZZZZZZZZZZZZZZZZ", .access = access, .families = families, .webviews = webviews});
  }

  // Sends one command from the page main with an empty object as its arguments. The invoke key
  // equals the one the router was given, and the origin belongs to the application. The reply is
  // read as soon as dispatch returns, so an answer that has not come by then shows as "no reply".
  // A success is cut down to ok without its value; a failure must hold a JSON string, or get
  // throws.
  std::string call(const std::string& command) {
    std::optional<bridge::InvokeReply> reply;
    router->dispatch("main",
                     bridge::InvokeMessage{.command = command,
                                           .callback = 1,
                                           .error = 2,
                                           .origin = url::Url::parse("https://app.talvenor.com/plan").value(),
                                           .body = nlohmann::json::object(),
                                           .headers = {},
                                           .invoke_key = "ZZZZZZZZZZZZZZZZZZZZ"},
                     bridge::ReplySink([&](bridge::InvokeReply r) { reply = std::move(r); }));
    if (!reply) return "no reply";
    return reply->ok() ? "ok" : reply->failure_value().get<std::string>();
  }

  // Declared in order of use: windows takes runtime and resources, events takes webviews, and the
  // router refers to access, families and webviews. Destruction runs the other way, so the router
  // goes before the parts it was given.
  testing::FakeRuntime runtime;
  testing::FakeWebViewHost webviews;
  bridge::ChannelPayloadQueue payloads;
  ResourceTableRegistry resources;
  testing::FakeWindows windows{runtime, resources};
  EventBus events{webviews};
  // Activations end in an empty handler, since these tests look at replies and not at what a menu
  // item does.
  presentation::MenuRegistry menus{[](presentation::MenuActivation) {}};
  presentation::MenuClickChannels clicks{runtime};
  presentation::WindowMenus window_menus{runtime};
  testing::InlineSpawner tasks;
  bridge::AccessAuthority access;
  bridge::FamilyRegistry families;
  std::optional<bridge::CommandRouter> router;
  platform::WindowId window = 0;
};

TEST(CoreVocabulary, TheShippedGrantsRefuseEveryCommandWithTheExactText) {
  Rig rig(bridge::shipped_access_tables());
  for (const auto& [family, commands] : kVocabulary) {
    for (const auto command : commands) {
      const std::string text = "plugin:" + std::string(family) + "|" + std::string(command);
      EXPECT_EQ(rig.call(text), "Command " + text + " not allowed by ACL");
    }
  }
  // Both entries come from the setup in Rig, which opens its window before the first command is
  // sent. A command that got past the grants and touched the runtime would add to them.
  EXPECT_EQ(rig.runtime.log, (std::vector<std::string>{"create_window main", "create_webview main"}))
      << "nothing reached the runtime";
}

TEST(CoreVocabulary, TheWindowAndWebViewTablesHoldExactlyTheirNames) {
  ResourceTableRegistry resources;
  testing::FakeRuntime runtime;
  testing::FakeWindows windows(runtime, resources);
  // Reads the tables themselves, because calling the listed commands could not reveal one that the
  // list lacks.
  const std::pair<std::string_view, CommandTableFamily::Table> tables[] = {
      {"window", window_commands(windows.services())},
      {"webview", webview_commands(windows.services())},
  };
  for (const auto& [family, table] : tables) {
    std::vector<std::string_view> names;
    for (const auto& [name, command] : table) names.push_back(name);
    std::vector<std::string_view> expected = kVocabulary.at(family);
    // The names are compared in the order the table yields them, so the table has to iterate in
    // ascending order; the copy of the list is sorted to match.
    std::ranges::sort(expected);
    EXPECT_EQ(names, expected) << family;
  }
  // The comparison above would still pass if a command vanished from both the table and the list.
  // The fixed counts would not, so they change along with a command that is added or removed.
  EXPECT_EQ(kVocabulary.at("window").size(), 76u);
  EXPECT_EQ(kVocabulary.at("webview").size(), 17u);
}

TEST(CoreVocabulary, GrantedEveryCommandIsKnownToItsFamily) {
  // One rig serves the whole loop, so earlier commands change what later ones meet. The map goes
  // by family name: app with its exit comes first, and window, where create follows close and
  // destroy, comes last.
  Rig rig(granting_everything());
  for (const auto& [family, commands] : kVocabulary) {
    for (const auto command : commands) {
      const std::string text = "plugin:" + std::string(family) + "|" + std::string(command);
      const std::string reply = rig.call(text);
      EXPECT_NE(reply, "no reply") << text;
      // An error about absent arguments passes, since it shows that the family knew the command.
      // The text here holds the bare command name, unlike the refusal by the grants, which carries
      // the plugin prefix.
      EXPECT_NE(reply, "Command " + std::string(command) + " not found") << text;
    }
  }
}

}  // namespace
}  // namespace talvenor::commands
