/*
 * Checks that what a shell asks of a window, at creation or later, can be read back from its
 * getters, from the window manager's hints or from the reports sent to the loop. Most of the cases
 * are tables: a row or step names itself for the failure trace, acts on a window, and gives the
 * condition that must come to hold. As a desktop may apply a change only after the call returns,
 * conditions are passed to turn_until() and read the window afresh on each try. Description rows
 * get a window each, whereas the steps of the later tables share windows and depend on their
 * order.
 */
#pragma once

// The runtime contract: windows' descriptions, sizes, places, states and reports.

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "contract/contract_fixture.hpp"
#include "contract/window_reading.hpp"

namespace talvenor::contract {

// ------------------------------------------------- the window's description

// Each field as the window's getters, or the window manager's hints, show it.
// The owner window has a case of its own below. Shadow, content protection,
// the hidden title, the title bar style and the background colour are not
// here: no getter reads them, and the desktop makes nothing of the first four.
TYPED_TEST_P(RuntimeContract, EachFieldOfTheWindowDescriptionShowsOnTheWindow) {
  using Check = std::function<bool(const NativeWindow&, const WindowHints&)>;
  // One field of the description: how to set it on an otherwise default WindowSpec, and how it
  // shows. The check gets the hints as well as the window because some fields, such as being left
  // out of the task bar, are read here from the hints alone.
  struct Row {
    std::string_view field;
    std::function<void(WindowSpec&)> describe;
    Check shows;
  };
  // Mixes characters of two and four bytes in UTF-8 with quotes and markup signs, so a title that
  // is cut, re-encoded or read as markup does not compare equal.
  const std::string title = "contract title: Ωmega 🌍 «quoted» & <tags>";
  const Row rows[] = {
      {"nothing but defaults", [](WindowSpec&) {},
       [](const NativeWindow& w, const WindowHints& h) {
         // Focus is left out of this check; the rows that set it explicitly cover it.
         const auto s = w.state();
         return s.visible && s.decorated && s.resizable && s.maximizable && s.minimizable && s.closable &&
                s.enabled && !s.fullscreen && !s.maximized && !s.minimized && !s.always_on_top &&
                !h.skips_taskbar && !h.kept_above && !h.kept_below && !h.owner_title &&
                w.size_constraints() == platform::SizeConstraints{};
       }},
      {"title", [&](WindowSpec& s) { s.title = title; },
       [&](const NativeWindow& w, const WindowHints&) { return w.title() == title; }},
      {"inner size",
       [](WindowSpec& s) {
         s.inner_size = {500, 350};
       },
       [](const NativeWindow& w, const WindowHints&) {
         return w.inner_size() == LogicalSize{500, 350};
       }},
      {"minimum size above the inner size",
       [](WindowSpec& s) {
         // The minimum wins over the requested size in both directions: 300 by 200 with a minimum
         // of 500 by 400 has to open at 500 by 400.
         s.inner_size = {300, 200};
         s.min_inner_size = LogicalSize{500, 400};
       },
       [](const NativeWindow& w, const WindowHints&) {
         return w.size_constraints() == at_least(500, 400) && w.inner_size() == LogicalSize{500, 400};
       }},
      {"maximum size below the inner size",
       [](WindowSpec& s) {
         // The mirror case: 900 by 800 is cut down to the maximum of 700 by 500.
         s.inner_size = {900, 800};
         s.max_inner_size = LogicalSize{700, 500};
       },
       [](const NativeWindow& w, const WindowHints&) {
         return w.size_constraints() == at_most(700, 500) && w.inner_size() == LogicalSize{700, 500};
       }},
      {"position",
       [](WindowSpec& s) {
         s.position = LogicalPosition{210, 160};
       },
       [](const NativeWindow& w, const WindowHints&) {
         return w.outer_position() == LogicalPosition{210, 160};
       }},
      {"position and centring: the position wins",
       [](WindowSpec& s) {
         s.position = LogicalPosition{210, 160};
         s.center = true;
       },
       [](const NativeWindow& w, const WindowHints&) {
         return w.outer_position() == LogicalPosition{210, 160};
       }},
      {"not resizable", [](WindowSpec& s) { s.resizable = false; },
       [](const NativeWindow& w, const WindowHints&) {
         // The row sets no size, so this also checks that a fixed-size window still opens at the
         // default 640 by 480 and does not shrink to its content.
         return !w.state().resizable && w.inner_size() == LogicalSize{640, 480};
       }},
      {"no decorations: the frame is the content area", [](WindowSpec& s) { s.decorations = false; },
       [](const NativeWindow& w, const WindowHints&) {
         return !w.state().decorated && w.outer_size() == w.inner_size() &&
                w.outer_position() == w.inner_position();
       }},
      {"decorations: a frame around the content area", [](WindowSpec&) {},
       [](const NativeWindow& w, const WindowHints&) {
         // A title bar is required, so the top comparisons are strict, but side and bottom borders
         // may be zero wide. Content of 640 by 480 at 100,130 in a frame of 640 by 510 at 100,100
         // passes: both end at 610.
         const auto outer = w.outer_size();
         const auto inner = w.inner_size();
         const auto at = w.outer_position();
         const auto content_at = w.inner_position();
         return w.state().decorated && outer.height > inner.height && outer.width >= inner.width &&
                content_at.y > at.y && content_at.x >= at.x &&
                content_at.y + inner.height <= at.y + outer.height;
       }},
      {"not visible", [](WindowSpec& s) { s.visible = false; },
       [](const NativeWindow& w, const WindowHints&) { return !w.state().visible && !w.current_monitor(); }},
      {"focused", [](WindowSpec& s) { s.focused = true; },
       [](const NativeWindow& w, const WindowHints&) { return w.state().focused; }},
      {"not focused", [](WindowSpec& s) { s.focused = false; },
       [](const NativeWindow& w, const WindowHints&) { return !w.state().focused; }},
      {"always on top", [](WindowSpec& s) { s.always_on_top = true; },
       [](const NativeWindow& w, const WindowHints& h) { return w.state().always_on_top && h.kept_above; }},
      {"always on bottom", [](WindowSpec& s) { s.always_on_bottom = true; },
       [](const NativeWindow& w, const WindowHints& h) { return !w.state().always_on_top && h.kept_below; }},
      {"left out of the task bar", [](WindowSpec& s) { s.skip_taskbar = true; },
       [](const NativeWindow&, const WindowHints& h) { return h.skips_taskbar; }},
      {"fullscreen", [](WindowSpec& s) { s.fullscreen = true; },
       [](const NativeWindow& w, const WindowHints&) { return w.state().fullscreen; }},
      {"maximized", [](WindowSpec& s) { s.maximized = true; },
       [](const NativeWindow& w, const WindowHints&) { return w.state().maximized; }},
      {"not maximizable, minimizable or closable",
       [](WindowSpec& s) {
         s.maximizable = false;
         s.minimizable = false;
         s.closable = false;
       },
       [](const NativeWindow& w, const WindowHints&) {
         const auto s = w.state();
         return !s.maximizable && !s.minimizable && !s.closable;
       }},
      {"dark", [](WindowSpec& s) { s.theme = platform::Theme::dark; },
       [](const NativeWindow& w, const WindowHints&) { return w.theme() == platform::Theme::dark; }},
  };
  auto& runtime = this->runtime();
  this->in_loop([&] {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.field);
      WindowSpec description;
      row.describe(description);
      // A new window for each row keeps one field's effect from reaching the next check.
      const WindowId id = this->open(description);
      // A window described as not visible would never satisfy shown(), so that row goes straight
      // to its own check.
      if (description.visible) {
        EXPECT_TRUE(this->shown(id)) << reading_of(runtime.window(id));
      }
      // The hints are fetched on every try, and their absence counts as "not yet", because the
      // window manager may set them some time after the window opens.
      const auto holds = [&] {
        const auto hints = this->backend.hints(id);
        return hints && row.shows(*runtime.window(id), *hints);
      };
      EXPECT_TRUE(this->turn_until(holds)) << reading_of(runtime.window(id));
      // The dark preference is the whole program's on some desktops.
      if (description.theme) runtime.window(id)->set_theme(std::nullopt);
      runtime.close_window(id);
    }
  });
}

TYPED_TEST_P(RuntimeContract, ACentredWindowHasItsFrameCentredInTheWorkArea) {
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId id = this->open(described([](WindowSpec& s) { s.center = true; }));
    ASSERT_TRUE(this->shown(id));
    // Looks the window up at each use instead of keeping a reference across turns of the loop.
    const auto window = [&]() -> NativeWindow& { return *runtime.window(id); };
    const auto monitor = runtime.screen().primary_monitor();
    ASSERT_TRUE(monitor);
    // The frame's size is used, title bar included. In a work area of 1920 by 1080 at 0,0, a frame
    // of 640 by 510 belongs at 640,285; centring only its 480 high content would put the content's
    // top at 300.
    const auto frame_centred = [&] {
      return near(window().outer_position(), centred_in(*monitor, window().outer_size()));
    };
    // Centring at creation and center() on an open window are judged apart, since a backend may
    // have a known fault in the first and still has to get the second right.
    this->expect_unless_known(KnownFault::centring_at_creation_centres_the_content_area, frame_centred(),
                              reading_of(runtime.window(id)));

    // Moves the window well away first; otherwise the final check could pass on the position left
    // from creation, without center() doing anything.
    window().set_outer_position({15, 25});
    ASSERT_TRUE(this->turn_until([&] { return window().outer_position() == LogicalPosition{15, 25}; }));
    window().center();
    EXPECT_TRUE(this->turn_until(frame_centred)) << reading_of(runtime.window(id));
  });
}

// ------------------------------------------------- sizes, places and states

TYPED_TEST_P(RuntimeContract, SizesPositionsAndBoundsSetLaterReadBack) {
  // Each step, and what the window reads afterwards (absent: not checked).
  struct Step {
    std::string_view what;
    std::function<void(NativeWindow&)> act;
    std::optional<LogicalSize> size;
    std::optional<platform::SizeConstraints> bounds;
    std::optional<LogicalPosition> at;
  };
  // The steps run in this order on one window. The size under the minimum stops at 800 by 600 only
  // because the step before set that minimum, and the maximum of 500 by 400 can take effect only
  // if the new bounds replace the old ones instead of adding to them.
  const Step steps[] = {
      {"inner size",
       [](NativeWindow& w) {
         w.set_inner_size({720, 540});
       },
       LogicalSize{720, 540},
       {},
       {}},
      {"outer position",
       [](NativeWindow& w) {
         w.set_outer_position({130, 110});
       },
       {},
       {},
       LogicalPosition{130, 110}},
      {"a minimum above the size grows the window",
       [](NativeWindow& w) { w.set_size_constraints(at_least(800, 600)); },
       LogicalSize{800, 600},
       at_least(800, 600),
       {}},
      {"a size under the minimum stops at it",
       [](NativeWindow& w) {
         w.set_inner_size({300, 200});
       },
       LogicalSize{800, 600},
       {},
       {}},
      {"a maximum below the size shrinks the window",
       [](NativeWindow& w) { w.set_size_constraints(at_most(500, 400)); },
       LogicalSize{500, 400},
       at_most(500, 400),
       {}},
      {"no bounds, any size",
       [](NativeWindow& w) {
         // The bounds have to go first: with the maximum of 500 by 400 still in force, 900 by 700
         // could not be reached.
         w.set_size_constraints({});
         w.set_inner_size({900, 700});
       },
       LogicalSize{900, 700},
       platform::SizeConstraints{},
       {}},
  };
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId id = this->open();
    ASSERT_TRUE(this->shown(id));
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.act(*runtime.window(id));
      // An empty optional passes at once, so each step is held only to the values it names.
      const auto reads_back = [&] {
        const NativeWindow& w = *runtime.window(id);
        return (!step.size || w.inner_size() == *step.size) &&
               (!step.bounds || w.size_constraints() == *step.bounds) &&
               (!step.at || w.outer_position() == *step.at);
      };
      EXPECT_TRUE(this->turn_until(reads_back)) << reading_of(runtime.window(id));
    }
  });
}

TYPED_TEST_P(RuntimeContract, HiddenShownAndFocusedWindows) {
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId a = this->open();
    const WindowId b = this->open();
    ASSERT_TRUE(this->shown(a));
    ASSERT_TRUE(this->shown(b));
    // Reads the state anew at each call; a copy taken before a step would never show the change.
    const auto state = [&](WindowId id) { return runtime.window(id)->state(); };
    struct Step {
      std::string_view what;
      std::function<void()> act;
      std::function<bool()> holds;
    };
    // The first two steps move the focus from one window to the other, checking both the gain and
    // the loss. After that each change is undone before the next, so that "minimized" is not tried
    // on a hidden window, for example. The fullscreen steps also expect set_flag() itself to
    // report success, apart from the state that follows.
    const Step steps[] = {
        {"focus the first", [&] { runtime.window(a)->focus(); },
         [&] { return state(a).focused && !state(b).focused; }},
        {"focus the second", [&] { runtime.window(b)->focus(); },
         [&] { return state(b).focused && !state(a).focused; }},
        {"hide", [&] { runtime.window(a)->hide(); },
         [&] { return !state(a).visible && !runtime.window(a)->current_monitor(); }},
        {"show", [&] { runtime.window(a)->show(); },
         [&] { return state(a).visible && runtime.window(a)->current_monitor(); }},
        {"maximize", [&] { runtime.window(a)->maximize(); }, [&] { return state(a).maximized; }},
        {"unmaximize", [&] { runtime.window(a)->unmaximize(); }, [&] { return !state(a).maximized; }},
        {"minimize", [&] { runtime.window(a)->minimize(); }, [&] { return state(a).minimized; }},
        {"unminimize", [&] { runtime.window(a)->unminimize(); },
         [&] { return !state(a).minimized && state(a).visible; }},
        {"fullscreen",
         [&] { EXPECT_TRUE(runtime.window(a)->set_flag(platform::WindowFlag::fullscreen, true)); },
         [&] { return state(a).fullscreen; }},
        {"not fullscreen",
         [&] { EXPECT_TRUE(runtime.window(a)->set_flag(platform::WindowFlag::fullscreen, false)); },
         [&] { return !state(a).fullscreen; }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      step.act();
      EXPECT_TRUE(this->turn_until(step.holds))
          << "first: " << reading_of(runtime.window(a)) << "\nsecond: " << reading_of(runtime.window(b));
    }
  });
}

TYPED_TEST_P(RuntimeContract, AWindowReportsItsChangesToTheLoop) {
  CONTRACT_NEEDS(Trait::reports_changes);
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId a = this->open();
    // The second window is there to take the focus away, which is how the first comes to report
    // that it is blurred.
    const WindowId b = this->open();
    ASSERT_TRUE(this->shown(a));
    ASSERT_TRUE(this->shown(b));
    // Both windows report into the same list, so the id is compared too: focusing the second
    // window may add a focus report that says nothing about the first. Other reports in between
    // are allowed.
    const auto reported = [&](const std::function<bool(const platform::WindowEvent&)>& matches) {
      return std::ranges::any_of(
          this->loop.events, [&](const auto& report) { return report.first == a && matches(report.second); });
    };
    struct Step {
      std::string_view what;
      std::function<void()> act;
      std::function<bool(const platform::WindowEvent&)> report;
    };
    // "focused" has to come before "blurred", as a window without the focus has none to lose.
    const Step steps[] = {
        {"resized",
         [&] {
           runtime.window(a)->set_inner_size({700, 520});
         },
         [](const platform::WindowEvent& e) {
           // get_if() gives null for every other kind of event, so the remaining tests are reached
           // only for a resize.
           const auto* resized = std::get_if<platform::WindowResized>(&e);
           return resized && resized->content == LogicalSize{700, 520} && resized->scale > 0;
         }},
        {"moved",
         [&] {
           runtime.window(a)->set_outer_position({150, 120});
         },
         [](const platform::WindowEvent& e) {
           const auto* moved = std::get_if<platform::WindowMoved>(&e);
           return moved && moved->outer == LogicalPosition{150, 120};
         }},
        {"focused", [&] { runtime.window(a)->focus(); },
         [](const platform::WindowEvent& e) { return std::holds_alternative<platform::WindowFocused>(e); }},
        {"blurred", [&] { runtime.window(b)->focus(); },
         [](const platform::WindowEvent& e) { return std::holds_alternative<platform::WindowBlurred>(e); }},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      // Opening the windows and the earlier steps may already have left matching reports; clearing
      // the list before the action means that only later ones count.
      this->loop.events.clear();
      step.act();
      EXPECT_TRUE(this->turn_until([&] { return reported(step.report); })) << reading_of(runtime.window(a));
    }
  });
}

TYPED_TEST_P(RuntimeContract, AShownWindowIsOnAMonitorOfTheScreenAtItsScale) {
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const auto monitors = runtime.screen().monitors();
    ASSERT_FALSE(monitors.empty());
    const auto primary = runtime.screen().primary_monitor();
    ASSERT_TRUE(primary);
    EXPECT_NE(std::ranges::find(monitors, *primary), monitors.end());
    // The monitor's own position is added because it need not start at the origin: one of 1920 by
    // 1080 at 1920,0 has its middle at 2880,540.
    const LogicalPosition middle{primary->position.x + primary->size.width / 2,
                                 primary->position.y + primary->size.height / 2};
    EXPECT_EQ(runtime.screen().monitor_at(middle), primary);
    EXPECT_EQ(runtime.screen().monitor_at({-100000, -100000}), std::nullopt) << "far off every monitor";

    const WindowId id = this->open(described([&](WindowSpec& s) {
      // Starting 100 up and left of the middle, a window of the default 640 by 480 covers the
      // middle point, so the primary monitor is the expected answer even where several monitors
      // lie side by side.
      s.position = LogicalPosition{middle.x - 100, middle.y - 100};
    }));
    ASSERT_TRUE(this->shown(id));
    const NativeWindow& window = *runtime.window(id);
    EXPECT_EQ(window.current_monitor(), primary);
    // Compared with the monitor's own scale and not with 1, so the case holds on scaled screens
    // too.
    EXPECT_EQ(window.scale_factor(), primary->scale);
  });
}

TYPED_TEST_P(RuntimeContract, ThePointerPutInAWindowReadsBackOnTheScreen) {
  // Only at scale 1: the GTK window is known to round the pointer's
  // position at scale 2, where the desktop reports halves.
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId id = this->open();
    ASSERT_TRUE(this->shown(id));
    const auto moved = runtime.window(id)->set_cursor_position({40, 30});
    ASSERT_TRUE(moved) << moved.error();
    // The pointer was placed relative to the content area, so the screen position is counted from
    // inner_position(), not from the frame. Content at 200,150 gives 240,180.
    const auto content_at = runtime.window(id)->inner_position();
    const LogicalPosition expected{content_at.x + 40, content_at.y + 30};
    EXPECT_TRUE(this->turn_until([&] { return runtime.screen().cursor_position() == expected; }))
        << runtime.screen().cursor_position().x << "," << runtime.screen().cursor_position().y << " for "
        << expected.x << "," << expected.y << "; " << reading_of(runtime.window(id));
  });
}

TYPED_TEST_P(RuntimeContract, TheDockIsEveryWindowsTaskBarEntry) {
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId ids[] = {this->open(), this->open()};
    // Hidden comes first because new windows already have their task bar entry; starting with
    // shown would pass without the call having any effect.
    for (const bool visible : {false, true}) {
      SCOPED_TRACE(visible ? "shown" : "hidden");
      runtime.set_dock_visibility(visible);
      for (const WindowId id : ids) {
        EXPECT_TRUE(this->turn_until([&] {
          const auto hints = this->backend.hints(id);
          // The hint is the inverse of the setting: a hidden dock means that the window skips the
          // task bar. Missing hints count as not there yet, and both windows must follow the one
          // call.
          return hints && hints->skips_taskbar == !visible;
        }));
      }
    }
  });
}

}  // namespace talvenor::contract
