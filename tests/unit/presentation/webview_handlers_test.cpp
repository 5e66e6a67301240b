// The handlers the application gives every web view: what the platform's
// drag, navigation and title reports become.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/application.hpp"
#include "app/launch.hpp"
#include "support/event_recorder.hpp"
#include "support/fake_runtime.hpp"

namespace talvenor::presentation {
namespace {

using platform::DragEvent;
using platform::DragPhase;
using platform::ViewPoint;

using ::testing::ElementsAre;
using testing::FakeRuntime;

struct Shell {
  Shell() {
    auto config = app::build_shell_config("https://app.talvenor.com/");
    EXPECT_TRUE(config.has_value());
    auto cfg = std::make_unique<app::ShellConfig>(std::move(*config));
    auto access = bridge::AccessAuthority::create(bridge::OwnPages{cfg->base_url(), {}},
                                                  bridge::shipped_access_tables());
    auto key = app::InvokeKey::generate();
    auto scripts = bridge::BridgeScripts::render(key->text());
    auto made = app::Application::create(app::ApplicationParts{
        .config = std::move(cfg),
        .access = std::make_unique<bridge::AccessAuthority>(std::move(*access)),
        .invoke_key = std::move(*key),
        .scripts = std::move(*scripts),
        .runtime = &runtime,
        .menu_bar = &runtime,
    });
    EXPECT_TRUE(made.has_value()) << made.error();
    application = std::move(*made);
    events.listen(application->events(),
                  {"varlo://drag-enter", "varlo://drag-over", "varlo://drag-drop", "varlo://drag-leave"});
  }

  // Members are destroyed in reverse order: the recorder, then the application, then the runtime
  // whose address the application was given.
  FakeRuntime runtime;
  std::unique_ptr<app::Application> application;
  testing::EventRecorder events;
};

TEST(WebViewHandlers, DragsBecomeEventsOnALaterTurnOfTheLoop) {
  Shell shell;
  // The drags are reported from inside run(), which lets the test look at the recorder before the
  // loop has had another turn.
  shell.runtime.after_ready = [&](FakeRuntime& runtime) {
    const auto& drag = runtime.webviews.at(0).wanted.drag_handler;
    // Leaves the lambda, not the test: without a handler no drag is reported, and the expectation
    // after run() fails as well.
    ASSERT_TRUE(drag);
    drag({DragPhase::enter, {"/home/ana/plan.csv"}, {120, 45}});
    EXPECT_TRUE(shell.events.heard().empty());  // the platform's callback does not wait for delivery
    drag({DragPhase::over, {}, {121, 46}});
    // One path that is not valid UTF-8 costs the whole event. The good path is not delivered on
    // its own, and no drag-drop appears in the list below.
    drag({DragPhase::drop, {"/home/ana/plan.csv", "/tmp/bad\xff"}, {121, 46}});  // not text: dropped
    drag({DragPhase::leave, {}, {}});
  };
  shell.runtime.run(*shell.application);
  EXPECT_THAT(
      shell.events.heard(),
      ElementsAre(R"(varlo://drag-enter {"paths":["/home/ana/plan.csv"],"position":{"x":120.0,"y":45.0}})",
                  R"(varlo://drag-over {"position":{"x":121.0,"y":46.0}})", "varlo://drag-leave null"));
}

TEST(WebViewHandlers, EveryNavigationIsAllowedAndNoTitleIsFollowed) {
  Shell shell;
  shell.runtime.run(*shell.application);
  const auto& wanted = shell.runtime.webviews.at(0).wanted;
  ASSERT_TRUE(wanted.navigation_handler);
  for (const auto* url : {"https://elsewhere.example/page", "ftp://files.example/", "about:blank"}) {
    EXPECT_TRUE(wanted.navigation_handler(url)) << url;
  }
  // No handler is installed at all, as opposed to one that ignores the titles it is given.
  EXPECT_FALSE(wanted.title_handler);
}

TEST(WebViewHandlers, TheMainWebViewsFlags) {
  Shell shell;
  shell.runtime.run(*shell.application);
  // The flags as they were handed to the runtime. The last two are optionals: left unset, they ask
  // for no colour and no throttling policy.
  const auto& flags = shell.runtime.webviews.at(0).wanted.flags;
  EXPECT_TRUE(flags.drag_drop);
  EXPECT_TRUE(flags.link_preview);
  EXPECT_FALSE(flags.back_forward_gestures);
  EXPECT_FALSE(flags.zoom_hotkeys);
  EXPECT_FALSE(flags.transparent);
  EXPECT_FALSE(flags.autoplay);
  EXPECT_FALSE(flags.javascript_disabled);
  EXPECT_FALSE(flags.background_colour.has_value());
  EXPECT_FALSE(flags.background_throttling.has_value());
}

}  // namespace
}  // namespace talvenor::presentation
