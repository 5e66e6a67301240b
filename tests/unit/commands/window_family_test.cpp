/*
 * Runs the window commands through their command table against a fake runtime and compares what
 * comes back as text: "ok" with the JSON answer, or "error" with the message. A test builds its
 * own WindowCommands, calls commands by name, and then checks the reply, the runtime's log, the
 * requests made to the application or the state of the fake native window. Log lines end with the
 * id of the window they concern. Since the fake works at scale 2, physical values in arguments and
 * replies are twice the logical ones in the log. One test goes round the call helper to use the
 * table from a second thread.
 */
#include "commands/windows/window_family.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "support/command_call.hpp"
#include "support/fake_runtime.hpp"
#include "support/fake_windows.hpp"

namespace talvenor::commands {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// Windows "main" (id 1) and "side" (id 2), each with its web view, at the
// fake's scale factor of 2.
struct WindowCommands {
  // The order of opening gives the ids, main 1 and side 2, which the expected log lines contain.
  // The titles differ from the labels by their capital, so a reply shows which of the two was
  // read. Clearing the log last lets a test list just its own entries.
  WindowCommands() {
    main = windows.open("main");
    side = windows.open("side");
    runtime.native_window(main)->title_text = "Main";
    runtime.native_window(side)->title_text = "Side";
    runtime.log.clear();
  }
  std::string call(std::string_view command, const json& args = json::object()) {
    return testing::call_command(table, command, args);
  }
  // Dereferences without a check, so the window must still exist natively. After a close, ask
  // runtime.native_window and compare with nullptr.
  testing::FakeWindow& native(platform::WindowId id) { return *runtime.native_window(id); }

  // Members are built in the order of declaration: windows needs the runtime and the resources,
  // and the table needs the services of windows. The table is therefore complete before the
  // constructor opens any window, so commands have to look windows up when called.
  testing::FakeRuntime runtime;
  ResourceTableRegistry resources;
  testing::FakeWindows windows{runtime, resources};
  platform::WindowId main = 0;
  platform::WindowId side = 0;
  CommandTableFamily::Table table = window_commands(windows.services());
};

TEST(WindowFamily, TheLabelNamesTheWindowAndNoneMeansTheCallers) {
  WindowCommands c;
  // A missing, null or empty label falls back to the calling window. "Side" is that window's
  // title, not its label, and is not found; a number is refused as an argument before any lookup.
  const std::pair<json, std::string> cases[] = {
      {json::object(), "ok \"Main\""},
      {{{"label", nullptr}}, "ok \"Main\""},
      {{{"label", ""}}, "ok \"Main\""},
      {{{"label", "side"}}, "ok \"Side\""},
      {{{"label", "Side"}}, "error window not found"},
      {{{"label", 5}},
       "error invalid args `label` for command `title`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& [args, reply] : cases) EXPECT_EQ(c.call("title", args), reply) << args.dump();
  EXPECT_EQ(c.call("get_all_windows"), R"(ok ["main","side"])");
  // Closes the native window behind the registry's back. A registered label alone is not enough
  // for a command to find its window.
  c.runtime.close_window(c.side);
  EXPECT_EQ(c.call("title", {{"label", "side"}}), "error window not found")
      << "registered, but natively gone";
}

// Called as the command threads call it: the command hands the call to the
// main thread and returns; the main thread does the work and gives the one
// answer. A loop that ends first answers with its error instead of never.
TEST(WindowFamily, FromACommandThreadTheMainThreadWorksAndAnswers) {
  // Running the loop takes an observer; this test looks at replies and titles, so the callbacks
  // stay empty.
  struct Quiet : platform::LoopObserver {
    void on_ready() override {}
    void on_close_requested(platform::WindowId) override {}
    void on_window_destroyed(platform::WindowId) override {}
    void on_window_event(platform::WindowId, const platform::WindowEvent&) override {}
    void on_exit() override {}
  } observer;
  for (const bool loop_ends : {false, true}) {
    WindowCommands c;
    // Needs no lock: the join below comes before the main thread's first look, and later replies
    // are added on the main thread itself.
    std::vector<std::string> replies;
    std::thread command_thread([&] {
      // The invocation lives on the command thread's stack and is gone after the join. Work queued
      // for the main thread must therefore own what it uses, such as the label and the value
      // "Plan".
      const bridge::Invocation call{.webview_label = "main",
                                    .webview = 1,
                                    .window_label = "main",
                                    .command = "set_title",
                                    .body = json{{"value", "Plan"}},
                                    .headers = {},
                                    .grants = {},
                                    .sink = {}};
      c.table.at("set_title").run(call).deliver(bridge::ReplySink([&replies](bridge::InvokeReply reply) {
        // This sink takes the reply directly, so success reads "null" here without the "ok" that
        // the call helper puts in front.
        replies.push_back(reply.ok() ? std::move(reply).take_body().json_text()
                                     : "error " + reply.failure_value().get<std::string>());
      }));
    });
    command_thread.join();
    EXPECT_THAT(replies, ElementsAre()) << "nothing answered before the main thread ran";
    EXPECT_EQ(c.native(c.main).title_text, "Main");
    if (loop_ends) {
      // With the exit requested beforehand, run ends without doing the queued work: the title
      // stays "Main", yet the waiting call gets its one answer, an error.
      c.runtime.request_exit(std::nullopt);
      c.runtime.run(observer);
      EXPECT_THAT(replies, ElementsAre("error runtime error: the event loop is not running"));
      EXPECT_EQ(c.native(c.main).title_text, "Main");
    } else {
      // Draining runs the queued work on this thread, which sets the title and gives exactly one
      // reply.
      c.runtime.drain();
      EXPECT_THAT(replies, ElementsAre("null"));
      EXPECT_EQ(c.native(c.main).title_text, "Plan");
    }
  }
}

TEST(WindowFamily, QueriesAnswerInPhysicalPixels) {
  WindowCommands c;
  // Doubling gives the replies, rounded to whole pixels: 300.25 becomes 600.5 and then 601. The
  // fake's frame adds 30 logical units above the content, so the outer height is 330.25 x 2 =
  // 660.5, rounded to 661, and the inner y is (20 + 30) x 2 = 100.
  c.native(c.main).inner = {400, 300.25};
  c.native(c.main).outer = {-10.5, 20};
  const std::pair<std::string_view, std::string> cases[] = {
      {"scale_factor", "ok 2.0"},
      {"inner_size", R"(ok {"width":800,"height":601})"},
      {"outer_size", R"(ok {"width":800,"height":661})"},
      {"outer_position", R"(ok {"x":-21,"y":40})"},
      {"inner_position", R"(ok {"x":-21,"y":100})"},
      {"theme", R"(ok "light")"},
      {"is_visible", "ok true"},
      {"is_maximized", "ok false"},
      {"current_monitor", "ok null"},
  };
  for (const auto& [command, reply] : cases) EXPECT_EQ(c.call(command), reply) << command;
}

TEST(WindowFamily, MonitorsKeepTheirMemberOrderInTheirOwnScale) {
  WindowCommands c;
  const platform::Monitor wide{.name = "DP-1",
                               .position = {0, 0},
                               .size = {1920, 1080},
                               .work_position = {0, 32},
                               .work_size = {1920, 1048},
                               .scale = 1};
  const platform::Monitor sharp{.name = "eDP-1",
                                .position = {1920, 0},
                                .size = {1280, 800},
                                .work_position = {1920, 0},
                                .work_size = {1280, 800},
                                .scale = 2};
  // The first display attached is the one that primary_monitor reports; current_monitor instead
  // follows the monitor set on the window below.
  c.runtime.displays.attached = {wide, sharp};
  c.runtime.displays.cursor = {10.25, 20};
  c.native(c.main).monitor = sharp;
  // Each monitor is converted with its own scale: 1280 x 800 at x 1920 becomes 2560 x 1600 at
  // 3840, while the other keeps its numbers at scale 1. Comparing text rather than parsed JSON
  // also fixes the member order.
  const std::string sharp_json =
      R"({"name":"eDP-1","size":{"width":2560,"height":1600},"position":{"x":3840,"y":0},)"
      R"("workArea":{"position":{"x":3840,"y":0},"size":{"width":2560,"height":1600}},"scaleFactor":2.0})";
  const std::string wide_json =
      R"({"name":"DP-1","size":{"width":1920,"height":1080},"position":{"x":0,"y":0},)"
      R"("workArea":{"position":{"x":0,"y":32},"size":{"width":1920,"height":1048}},"scaleFactor":1.0})";
  EXPECT_EQ(c.call("current_monitor"), "ok " + sharp_json);
  EXPECT_EQ(c.call("primary_monitor"), "ok " + wide_json);
  EXPECT_EQ(c.call("available_monitors"), "ok [" + wide_json + "," + sharp_json + "]");
  // 4000 halves to 2000, inside the second display's logical range from 1920 to 3200. Taken as
  // logical, 4000 would lie beyond both displays.
  EXPECT_EQ(c.call("monitor_from_point", {{"x", 4000}, {"y", 10}}), "ok " + sharp_json)
      << "physical, at scale 2";
  EXPECT_EQ(c.call("monitor_from_point", {{"x", -5}, {"y", 10}}), "ok null");
  // The cursor keeps its fraction, 10.25 x 2 = 20.5, unlike window positions, which are rounded to
  // whole pixels.
  EXPECT_EQ(c.call("cursor_position"), R"(ok {"x":20.5,"y":40.0})");
}

TEST(WindowFamily, SettersTakePhysicalOrLogicalValues) {
  WindowCommands c;
  // In these braces, nlohmann turns a list of pairs that start with a string into an object and
  // any other list into an array, so {500, 400} is the array form of a size. The calls share one
  // window and run in order, one log line for each.
  const std::pair<std::string_view, json> calls[] = {
      {"set_size", {{"Physical", {{"width", 800}, {"height", 600}}}}},
      {"set_size", {{"Logical", {500, 400}}}},
      {"set_position", {{"Physical", {-20, 40}}}},
      {"set_min_size", {{"Physical", {200, 100}}}},
      {"set_max_size", {{"Logical", {{"width", 900}, {"height", 700}}}}},
      {"set_min_size", nullptr},
      {"set_size_constraints", {{"minWidth", {{"Physical", 300}}}, {"maxHeight", {{"Logical", 800}}}}},
      {"set_cursor_position", {{"Logical", {1, 2}}}},
      {"set_cursor_icon", "hand"},
      {"set_title", "Plan"},
      {"set_theme", "dark"},
      {"set_theme", nullptr},
      {"set_background_color", "#10203040"},
      {"set_background_color", nullptr},
      {"set_progress_bar", {{"status", "normal"}, {"progress", 30}}},
      {"set_badge_count", 3},
      {"set_badge_count", nullptr},
      {"request_user_attention", {{"type", "Informational"}}},
      {"request_user_attention", nullptr},
      {"set_fullscreen_on_monitor", {{"x", 3000}, {"y", 10}}},
      {"start_resize_dragging", "SouthEast"},
  };
  for (const auto& [command, value] : calls) {
    EXPECT_EQ(c.call(command, {{"value", value}}), "ok null") << command << " " << value.dump();
  }
  // The four constraint lines build on one another: the minimum 200 x 100 is halved to 100 50, the
  // maximum joins it, and a null minimum clears just its own half. set_size_constraints then
  // replaces all four, so the earlier maximum width 900 is gone. Elsewhere null means the system
  // theme or "none", and SouthEast prints as its enumerator's number, 5.
  EXPECT_THAT(
      c.runtime.log,
      ElementsAre("size 400x300 1", "size 500x400 1", "position -10,20 1", "constraints 100 50 - - 1",
                  "constraints 100 50 900 700 1", "constraints - - 900 700 1", "constraints 150 - - 800 1",
                  "cursor_position 1,2 1", "cursor pointer 1", "title Plan 1", "theme dark 1",
                  "theme system 1", "background 16,32,48,64 1", "background none 1", "progress 1 30 1",
                  "badge 3 1", "badge none 1", "attention informational 1", "attention none 1",
                  "fullscreen_on 1500,5 1", "resize_drag 5 1"));
  EXPECT_EQ(c.call("title"), R"(ok "Plan")");
  // The size's own refusal is wrapped with the argument and command names. A missing value, below,
  // gets a different text from one that does not decode.
  EXPECT_EQ(c.call("set_size", {{"value", {{"Physical", {1}}}}}),
            "error invalid args `value` for command `set_size`: invalid length 1, expected struct "
            "PhysicalSize with 2 "
            "elements");
  EXPECT_EQ(
      c.call("set_title", json::object()),
      "error invalid args `value` for command `set_title`: command set_title missing required key value");
}

TEST(WindowFamily, FlagsReadBackAndPlatformFailuresAreRuntimeErrors) {
  WindowCommands c;
  EXPECT_EQ(c.call("set_resizable", {{"value", false}}), "ok null");
  EXPECT_EQ(c.call("is_resizable"), "ok false");
  // The label picks the window for setters too: side loses its decorations while main, read two
  // lines down, keeps them.
  EXPECT_EQ(c.call("set_decorations", {{"label", "side"}, {"value", false}}), "ok null");
  EXPECT_EQ(c.call("is_decorated", {{"label", "side"}}), "ok false");
  EXPECT_EQ(c.call("is_decorated"), "ok true");
  EXPECT_EQ(c.call("set_shadow", {{"value", "yes"}}),
            "error invalid args `value` for command `set_shadow`: invalid type: string \"yes\", expected a "
            "boolean");
  // Read and checked, with nothing to do on this desktop.
  EXPECT_EQ(c.call("set_title_bar_style", {{"value", "overlay"}}), "ok null");
  EXPECT_EQ(c.call("set_effects", {{"value", {{"effects", {"blur"}}}}}), "ok null");
  EXPECT_EQ(c.call("set_badge_label", {{"value", "7"}}), "ok null");
  // The failure stays set on the fake window, so the unrelated start_dragging reports the same
  // text. Commands pass the platform's text on behind "runtime error: ".
  c.native(c.main).failure = "no session bus to reach the task bar";
  EXPECT_EQ(c.call("set_badge_count", {{"value", 1}}),
            "error runtime error: no session bus to reach the task bar");
  EXPECT_EQ(c.call("start_dragging"), "error runtime error: no session bus to reach the task bar");
}

TEST(WindowFamily, ActionsAndTheTwoMaximizeToggles) {
  WindowCommands c;
  for (const char* action : {"show", "hide", "center", "set_focus", "minimize", "unminimize"}) {
    EXPECT_EQ(c.call(action), "ok null") << action;
  }
  EXPECT_THAT(c.runtime.log,
              ElementsAre("show 1", "hide 1", "center 1", "focus 1", "minimize 1", "unminimize 1"));
  struct Case {
    bool resizable, maximizable, maximized;
    bool after_toggle, after_internal_toggle;
  };
  // The plain toggle flips the maximized state in each case, even when the window is not
  // maximizable. The internal one flips it just when the window is both resizable and maximizable:
  // in the last case a maximized window stays as it is.
  for (const Case& k : {Case{true, true, false, true, true}, Case{true, true, true, false, false},
                        Case{false, true, false, true, false}, Case{true, false, true, false, true}}) {
    for (const bool internal : {false, true}) {
      // The flags are set anew for each call, since the toggle before may have changed them; the
      // reference then shows the result in the same native window.
      auto& state = c.native(c.main).current;
      state.maximized = k.maximized;
      state.resizable = k.resizable;
      state.maximizable = k.maximizable;
      EXPECT_EQ(c.call(internal ? "internal_toggle_maximize" : "toggle_maximize"), "ok null");
      EXPECT_EQ(state.maximized, internal ? k.after_internal_toggle : k.after_toggle)
          << internal << k.resizable << k.maximizable << k.maximized;
    }
  }
}

TEST(WindowFamily, CloseIsARequestAndDestroyIsImmediate) {
  WindowCommands c;
  EXPECT_EQ(c.call("close", {{"label", "side"}}), "ok null");
  // Close goes to the application as a request and leaves the native window standing; destroy goes
  // straight to the runtime.
  EXPECT_THAT(c.windows.requests(), ElementsAre("close_requested 2"));
  EXPECT_TRUE(c.runtime.native_window(c.side) != nullptr) << "the application decides";
  EXPECT_EQ(c.call("destroy", {{"label", "side"}}), "ok null");
  EXPECT_THAT(c.runtime.log, ElementsAre("close_window 2"));
  EXPECT_EQ(c.call("destroy", {{"label", "side"}}), "ok null") << "closing a closed window does nothing";
  // Unlike side, which is still known by its label after being destroyed, "gone" was never
  // registered, so it is refused.
  EXPECT_EQ(c.call("close", {{"label", "gone"}}), "error window not found");
}

TEST(WindowFamily, CreateHandsTheOptionsToTheApplication) {
  WindowCommands c;
  EXPECT_EQ(c.call("create", {{"options", {{"label", "tool"}}}}), "ok null");
  EXPECT_THAT(c.windows.requests(), ElementsAre(R"(create_window {"label":"tool"})"));
  // The stage decides the wording: a failure while reading the options is reported as an invalid
  // `options` argument, one while creating passes its text on bare.
  c.windows.refusal =
      CreationFailure{.stage = CreationFailure::Stage::reading_options, .text = "unknown field `x`"};
  EXPECT_EQ(c.call("create", {{"options", json::object()}}),
            "error invalid args `options` for command `create`: unknown field `x`");
  c.windows.refusal = CreationFailure{.stage = CreationFailure::Stage::creating, .text = "window not found"};
  EXPECT_EQ(c.call("create", {{"options", {{"parent", "nobody"}}}}), "error window not found");
  // The refusal is still set, but the missing key is what gets reported: the argument is checked
  // before the application's answer counts.
  EXPECT_EQ(c.call("create", json::object()),
            "error invalid args `options` for command `create`: command create missing required key options");
}

TEST(WindowFamily, TheIconIsAnImageOfTheCaller) {
  WindowCommands c;
  // Four bytes per pixel: 2 x 1 pixels need the 8 bytes given.
  EXPECT_EQ(
      c.call("set_icon", {{"value", {{"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}, {"width", 2}, {"height", 1}}}}),
      "ok null");
  EXPECT_THAT(c.runtime.log, ElementsAre("icon 2x1 8 bytes 1"));
  EXPECT_EQ(c.call("set_icon", {{"value", "/tmp/icon.png"}}),
            "error expected RGBA image data, found a file path");
  // A number is taken as a resource id, and nothing was stored under 77.
  EXPECT_EQ(c.call("set_icon", {{"value", 77}}), "error The resource id 77 is invalid.");
}

}  // namespace
}  // namespace talvenor::commands
