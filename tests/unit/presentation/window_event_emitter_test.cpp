/*
 * Drives a WindowEventEmitter with hand-made platform events and checks the names, payloads and
 * receivers that come out of the EventBus behind it. Events take two ways out of the bus: native
 * listeners, whose text is collected in heard, and page listeners, whose scripts pile up in a fake
 * web view host. Tests that count scripts clear the host after listening, so that the count covers
 * only the event under test.
 */
#include "presentation/window_event_emitter.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/fake_webview_host.hpp"

namespace talvenor::presentation {
namespace {

using commands::EmitTarget;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Members are initialised in the order they are declared, so webviews has to stay above bus and
// bus above emitter, each being built from the one before. The constructor body runs after all of
// them, when heard is ready to be filled.
struct Emitter {
  Emitter() {
    webviews.add("main", 1, "main");
    for (const std::string_view name :
         {resized_event, moved_event, close_requested_event, destroyed_event, focused_event, blurred_event,
          scale_changed_event, theme_changed_event}) {
      // The target is the window "main", so events for another label leave no trace in heard. The
      // payload is a view, hence the copy into a string before it is stored.
      bus.listen_native(std::string(name), EmitTarget::window("main"),
                        [this, name](commands::ListenerId, std::string_view payload) {
                          heard.push_back(std::string(name) + " " + std::string(payload));
                        });
    }
  }
  testing::FakeWebViewHost webviews;
  commands::EventBus bus{webviews};
  WindowEventEmitter emitter{bus};
  std::vector<std::string> heard;
};

TEST(WindowEventEmitter, PayloadsAreInPhysicalPixels) {
  Emitter e;
  // Size comes first and scale second here, the other way round in WindowScaleChanged. 1440 x 2
  // gives 2880 and 900.5 x 2 gives 1801, so the half pixel survives until after the
  // multiplication.
  e.emitter.window_event("main", platform::WindowResized{{1440, 900.5}, 2});
  e.emitter.window_event("main", platform::WindowScaleChanged{2, {1440, 900}});
  e.emitter.window_event("main", platform::WindowFocused{});
  e.emitter.window_event("main", platform::WindowBlurred{});
  e.emitter.window_event("other", platform::WindowFocused{});  // another window's listeners only
  EXPECT_THAT(e.heard,
              ElementsAre(R"(varlo://resize {"width":2880,"height":1801})",
                          R"(varlo://scale-change {"scaleFactor":2.0,"size":{"width":2880,"height":1800}})",
                          "varlo://focus null", "varlo://blur null"));
}

TEST(WindowEventEmitter, MovesScalesAndThemesAreReportedOnlyWhenTheyChange) {
  Emitter e;
  // Eight events give five lines. The second move repeats the first and is dropped; the third
  // gives -5 x 2 = -10 and 20 x 2 = 40. 1 + 1e-17 rounds to exactly 1 in a double, so that scale
  // is no change, and the second dark theme is none either.
  for (const platform::WindowEvent& event : std::vector<platform::WindowEvent>{
           platform::WindowMoved{{10, 20}, 1}, platform::WindowMoved{{10, 20}, 1},
           platform::WindowMoved{{-5, 20}, 2}, platform::WindowScaleChanged{1, {100, 100}},
           platform::WindowScaleChanged{1 + 1e-17, {100, 100}},
           platform::WindowThemeChanged{platform::Theme::dark},
           platform::WindowThemeChanged{platform::Theme::dark},
           platform::WindowThemeChanged{platform::Theme::light}}) {
    e.emitter.window_event("main", event);
  }
  EXPECT_THAT(e.heard,
              ElementsAre(R"(varlo://move {"x":10,"y":20})", R"(varlo://move {"x":-10,"y":40})",
                          R"(varlo://scale-change {"scaleFactor":1.0,"size":{"width":100,"height":100}})",
                          R"(varlo://theme-changed "dark")", R"(varlo://theme-changed "light")"));
}

TEST(WindowEventEmitter, OnlyAListenerOfTheWindowItselfHoldsItOpen) {
  const std::vector<std::pair<EmitTarget, bool>> table = {
      {EmitTarget::window("main"), true},   {EmitTarget::webview_window("main"), true},
      {EmitTarget::any(), false},           {EmitTarget::any_label("main"), false},
      {EmitTarget::webview("main"), false}, {EmitTarget::window("other"), false},
  };
  for (const auto& [target, prevents] : table) {
    // A new fixture for each row keeps the listener of one row from deciding the next.
    Emitter e;
    // The fixture's native listener for this event targets the window in every row, yet four rows
    // expect false, so a native listener alone does not hold the window open.
    ASSERT_TRUE(e.bus.listen("main", 1, 1, close_requested_event, target, 3));
    e.webviews.clear_scripts();
    EXPECT_EQ(e.emitter.close_requested("main"), prevents) << commands::to_json_text(target);
    // The request is emitted either way.
    EXPECT_THAT(e.heard, ElementsAre("varlo://close-requested null"));
    // One script is expected even for the target window("other"), so its arrival says nothing
    // about whether the window is held open.
    EXPECT_EQ(e.webviews.scripts_for(1).size(), 1u);
  }
}

TEST(WindowEventEmitter, DestroyedReachesTheWindowsListenersBeforeTheyAreDropped) {
  Emitter e;
  ASSERT_TRUE(e.bus.listen("main", 1, 1, destroyed_event, EmitTarget::window("main"), 3));
  e.webviews.clear_scripts();
  e.emitter.destroyed("main", {"main"});
  EXPECT_THAT(e.heard, ElementsAre("varlo://destroyed null"));
  EXPECT_EQ(e.webviews.scripts_for(1).size(), 1u);
  e.heard.clear();
  e.webviews.clear_scripts();
  e.emitter.window_event("main", platform::WindowFocused{});
  // Emitting on the bus directly goes past the emitter, so silence here shows that the listeners
  // themselves are gone, native and page ones alike.
  ASSERT_TRUE(e.bus.emit(destroyed_event, nullptr));
  EXPECT_THAT(e.heard, IsEmpty());
  EXPECT_THAT(e.webviews.scripts(), IsEmpty());
}

TEST(WindowEventEmitter, DragsOfAWindowWhoseWebViewsShareItsLabelGoToThatLabel) {
  Emitter e;
  std::vector<std::string> heard;
  for (const auto& target : {EmitTarget::webview("main"), EmitTarget::window("main"), EmitTarget::app()}) {
    e.bus.listen_native("varlo://drag-drop", target,
                        [&heard, target](commands::ListenerId, std::string_view p) {
                          heard.push_back(commands::to_json_text(target) + " " + std::string(p));
                        });
  }
  const platform::DragEvent drop{platform::DragPhase::drop, {"/tmp/a b.csv"}, {120, 45}};
  // With true the drop reaches the webview and the window target, with false only the window
  // target, and webview_drag reaches only the webview target. The app target hears none of them.
  // The position goes out as given, 120 as 120.0, with no scale applied.
  e.emitter.window_drag("main", true, drop);
  EXPECT_THAT(
      heard,
      ElementsAre(
          R"({"kind":"Webview","label":"main"} {"paths":["/tmp/a b.csv"],"position":{"x":120.0,"y":45.0}})",
          R"({"kind":"Window","label":"main"} {"paths":["/tmp/a b.csv"],"position":{"x":120.0,"y":45.0}})"));
  heard.clear();
  e.emitter.window_drag("main", false, drop);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_THAT(heard[0], ::testing::StartsWith(R"({"kind":"Window")"));
  heard.clear();
  e.emitter.webview_drag("main", drop);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_THAT(heard[0], ::testing::StartsWith(R"({"kind":"Webview")"));
}

}  // namespace
}  // namespace talvenor::presentation
