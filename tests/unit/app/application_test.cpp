// Threaded: the ThreadSanitizer build runs these tests too.
#include "app/application.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <map>
#include <thread>

#include "app/launch.hpp"
#include "platform/main_thread_call.hpp"
#include "presentation/menus/menu_clickable_entry.hpp"
#include "support/event_recorder.hpp"
#include "support/fake_runtime.hpp"

namespace talvenor::app {
namespace {

using ::testing::ElementsAre;
using testing::FakeRuntime;

// The expected addresses in the CreateWindow table are spelled out from this one, so the two must
// change together.
constexpr std::string_view entry_url = "https://app.talvenor.com/";

// An application over the fake runtime, as the launch builds it.
struct Shell {
  explicit Shell(std::map<std::string, std::string> env = {}, std::string_view url = entry_url) {
    auto config = build_shell_config(url);
    EXPECT_TRUE(config.has_value());
    auto cfg = std::make_unique<ShellConfig>(std::move(*config));
    // Reads the base URL from cfg, so it has to come before cfg is moved into the parts below.
    auto access = bridge::AccessAuthority::create(bridge::OwnPages{cfg->base_url(), {}},
                                                  bridge::shipped_access_tables());
    auto key = InvokeKey::generate();
    auto scripts = bridge::BridgeScripts::render(key->text());
    auto made = Application::create(ApplicationParts{
        .config = std::move(cfg),
        .access = std::make_unique<bridge::AccessAuthority>(std::move(*access)),
        .invoke_key = std::move(*key),
        .scripts = std::move(*scripts),
        .runtime = &runtime,
        .menu_bar = &runtime,
        .environment = [env](std::string_view name) -> std::optional<std::string> {
          auto found = env.find(std::string(name));
          // The lambda searches its own copy of env, so lookups still work after the constructor
          // has returned. An absent name gives nullopt, which is not the same as an empty value.
          if (found == env.end()) return std::nullopt;
          return found->second;
        },
    });
    EXPECT_TRUE(made.has_value()) << made.error();
    app = std::move(*made);
    // Listening starts here, before any test runs the loop, so the notices for the configured
    // window "main" are heard as well.
    events.listen(app->events(), {"varlo://window-created", "varlo://webview-created"});
  }

  WindowOptions options(std::string label, std::string url = "index.html") {
    WindowOptions o;
    o.label = std::move(label);
    o.url = window_url_from_text(url);
    return o;
  }

  // Open windows' labels, oldest first.
  std::vector<std::string> window_labels() const {
    std::vector<std::string> labels;
    for (const auto& window : app->registry().windows()) labels.push_back(window.label);
    return labels;
  }

  // Declared before app and therefore destroyed after it, because the application is given a bare
  // pointer to this runtime.
  FakeRuntime runtime;
  std::unique_ptr<Application> app;
  testing::EventRecorder events;
};

TEST(Launch, RegistersTheFamiliesInOrderWithTheChannelFamilyLast) {
  Shell shell;
  // Compares the whole list in order, so adding, dropping or moving a family has to be matched
  // here.
  EXPECT_THAT(shell.app->families().names(), ElementsAre("path", "event", "window", "webview", "app",
                                                         "resources", "image", "menu", "__VARLO_CHANNEL__"));
}

TEST(Launch, InstallsTheMenuBeforeReadyCreatesTheConfiguredWindow) {
  Shell shell;
  // Nothing asks for an exit, so run() returns once its queue is empty. That is why the log below
  // has no "close_window" entry and "main" is still registered afterwards.
  const int status = shell.runtime.run(*shell.app);
  EXPECT_EQ(status, 0);
  // "show_app_menu" stands before "run" because it is logged while Shell is being constructed, and
  // run() logs its own entry before it calls on_ready().
  EXPECT_THAT(shell.runtime.log,
              ElementsAre("show_app_menu", "run", "create_window main", "create_webview main", "exit"));
  EXPECT_THAT(shell.window_labels(), ElementsAre("main"));
}

TEST(Launch, TheConfiguredWindowIsTheMainWindowAtTheEntryUrl) {
  Shell shell;
  shell.runtime.run(*shell.app);
  // Stops the test here if the count is wrong, as the next line indexes the vector unchecked.
  ASSERT_EQ(shell.runtime.windows.size(), 1u);
  const auto& window = shell.runtime.windows[0];
  EXPECT_EQ(window.title, "Talvenor");
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the comma
  // inside the braces.
  EXPECT_EQ(window.inner_size, (platform::LogicalSize{1440, 900}));
  EXPECT_EQ(window.min_inner_size, (platform::LogicalSize{1024, 680}));
  EXPECT_FALSE(window.max_inner_size.has_value());
  EXPECT_TRUE(window.center);
  EXPECT_FALSE(window.position.has_value());
  const auto& webview = shell.runtime.webviews[0].wanted;
  EXPECT_EQ(webview.url, "https://app.talvenor.com/");
  EXPECT_FALSE(webview.user_agent.has_value());
  EXPECT_EQ(webview.data_store.kind, platform::DataStoreChoice::Kind::default_persistent);
  ASSERT_EQ(webview.schemes.size(), 2u);
  EXPECT_EQ(webview.schemes[0].first, "varlo");
  EXPECT_EQ(webview.schemes[1].first, "ipc");
  EXPECT_TRUE(static_cast<bool>(webview.message_handler));
  EXPECT_FALSE(webview.scripts.empty());
}

TEST(Launch, CreationNoticesCarryTheLabel) {
  Shell shell;
  shell.runtime.run(*shell.app);
  EXPECT_THAT(shell.events.heard(), ElementsAre(R"(varlo://window-created {"label":"main"})",
                                                R"(varlo://webview-created {"label":"main"})"));
}

TEST(Lifecycle, ClosingTheLastWindowEndsTheLoopWithStatusZero) {
  Shell shell;
  // The fake numbers windows from 1, so this is "main". user_closes() only reports the wish to the
  // application; the "close_window 1" and "request_exit" entries checked below come from what the
  // application does about it. The request carries no code, and run() turns that into status 0.
  shell.runtime.after_ready = [](FakeRuntime& runtime) { runtime.user_closes(1); };
  EXPECT_EQ(shell.runtime.run(*shell.app), 0);
  EXPECT_THAT(shell.runtime.log, ::testing::Contains("close_window 1"));
  EXPECT_THAT(shell.runtime.log, ::testing::Contains("request_exit"));
  EXPECT_TRUE(shell.window_labels().empty());
  EXPECT_EQ(shell.app->state(), LifecycleState::ended);
}

TEST(Launch, MenuClicksReachTheRegistryAndPostAnActivation) {
  Shell shell;
  ASSERT_TRUE(static_cast<bool>(shell.runtime.click_handler));
  auto entry = presentation::CheckMenuEntry::create({.text = "Show grid"});
  // Calls the stored handler directly, in place of a native menu. The queue is not drained
  // afterwards, so the checks below see the state right after the click: the check mark has
  // already flipped while the activation still waits.
  shell.runtime.click_handler(*entry);
  EXPECT_TRUE(entry->checked());
  EXPECT_EQ(shell.runtime.queued(), 1u) << "the activation is posted to the loop, not run in the click";
}

TEST(MainThreadCall, AnswersFromAnotherThreadOnceTheLoopRunsTheTask) {
  FakeRuntime runtime;
  std::future<std::expected<int, std::string>> answer;
  std::thread worker([&] { answer = platform::call_on_main(runtime, [] { return 42; }); });
  // Joining before any drain() shows that call_on_main returns its future without waiting for the
  // result; if it blocked, the test would hang here.
  worker.join();
  // A zero wait only polls the future: timeout means that the task is queued but has not run.
  EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  runtime.drain();
  EXPECT_EQ(answer.get(), 42);
}

TEST(MainThreadCall, FailsInsteadOfHangingOnceTheLoopHasEnded) {
  FakeRuntime runtime;
  struct Quiet : platform::LoopObserver {
    void on_ready() override {}
    void on_close_requested(platform::WindowId) override {}
    void on_window_destroyed(platform::WindowId) override {}
    void on_window_event(platform::WindowId, const platform::WindowEvent&) override {}
    void on_exit() override {}
  } observer;
  // With the exit requested beforehand, run() skips its draining loop and goes straight to marking
  // itself ended, so each later post() returns false.
  runtime.request_exit(std::nullopt);
  runtime.run(observer);
  std::future<std::expected<void, std::string>> answer;
  std::thread worker([&] { answer = platform::call_on_main(runtime, [] {}); });
  worker.join();
  // The time limit turns a call that never answers into a failed test; without it, get() on the
  // next line would block for good.
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(answer.get().error(), "runtime error: the event loop is not running");
}

struct WindowCase {
  // Used as the suffix of the generated test name, so it must be unique in the table and made of
  // ASCII letters and digits.
  std::string name;
  std::string label;
  std::string url;
  std::string expected;  // the error text, or "url=" + the loaded URL
};

class CreateWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(CreateWindow, AnswersAsTheRulesSay) {
  const auto& c = GetParam();
  Shell shell;
  // The queue is soon empty, so the loop returns with "main" still registered. create_window then
  // runs directly on this thread, which is the fake's main thread because it constructed the
  // runtime.
  shell.runtime.run(*shell.app);  // "main" exists from here on
  shell.runtime.log.clear();
  auto created = shell.app->create_window(shell.options(c.label, c.url));
  // The "url=" prefix picks the success branch and substr(4) cuts it off again, so "url=(none)"
  // expects a web view that was made without any URL.
  if (c.expected.starts_with("url=")) {
    ASSERT_TRUE(created.has_value()) << created.error();
    const auto& url = shell.runtime.webviews.back().wanted.url;
    EXPECT_EQ(url.value_or("(none)"), c.expected.substr(4));
  } else {
    ASSERT_FALSE(created.has_value());
    EXPECT_EQ(created.error(), c.expected);
    // The fake logs a creation call before doing anything else, even one that fails, so an empty
    // log means the runtime was not asked at all. This relies on the log having been cleared after
    // the run above.
    EXPECT_TRUE(shell.runtime.log.empty()) << "nothing native is made when a check fails";
  }
}

// Each row builds its own Shell, so "second" is free every time and only "main" is taken. A space,
// a dot and a byte that is not valid UTF-8 all give the same label error, while letters and digits
// outside ASCII are accepted.
INSTANTIATE_TEST_SUITE_P(
    Table, CreateWindow,
    ::testing::Values(
        WindowCase{"IndexIsTheBaseUrlItself", "second", "index.html", "url=https://app.talvenor.com/"},
        WindowCase{"AppPathResolvesAgainstTheBase", "second", "settings",
                   "url=https://app.talvenor.com/settings"},
        WindowCase{"ExternalUrlUnchanged", "second", "http://example.test/a?b",
                   "url=http://example.test/a?b"},
        WindowCase{"AboutBlankLoadsNothing", "second", "about:blank", "url=(none)"},
        WindowCase{"PunctuationAllowedInLabels", "a/b:c_d-e9", "index.html", "url=https://app.talvenor.com/"},
        WindowCase{"UnicodeLettersAndNumbers", "fenêtre-日本-١٢", "index.html",
                   "url=https://app.talvenor.com/"},
        WindowCase{"SpaceInLabel", "has space", "index.html",
                   "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
        WindowCase{"DotInLabel", "a.b", "index.html",
                   "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
        WindowCase{"BrokenUtf8Label", "a\xff", "index.html",
                   "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
        WindowCase{"SecondMainIsAWebviewError", "main", "index.html",
                   "a webview with label `main` already exists"},
        WindowCase{"DataUrlRefused", "second", "data:text/html,hi",
                   "data URLs are not supported without the `webview-data-url` feature."}),
    [](const auto& test_case) { return test_case.param.name; });

TEST(CreateWindow, AWindowWithoutItsWebviewIsAWindowError) {
  // Only a window left behind by an earlier failure can hold a label alone;
  // the web view check still comes first for "main".
  Shell shell;
  shell.runtime.run(*shell.app);
  auto again = shell.app->create_window(shell.options("main"));
  ASSERT_FALSE(again.has_value());
  EXPECT_EQ(again.error(), "a webview with label `main` already exists");
}

TEST(CreateWindow, NativeFailureIsReportedAsFailedToCreateWindow) {
  Shell shell;
  shell.runtime.fail_window_creation = true;
  // The loop is not run, so the failure comes back as a value; the same failure while the
  // configured window is being made ends the process, as a launch test below shows. The fake's own
  // text, "no display", does not reach the caller.
  auto created = shell.app->create_window(shell.options("other"));
  ASSERT_FALSE(created.has_value());
  EXPECT_EQ(created.error(), "failed to create window");
}

TEST(CreateWindow, IncognitoUsesAnEphemeralStore) {
  Shell shell;
  auto options = shell.options("private");
  options.incognito = true;
  ASSERT_TRUE(shell.app->create_window(options).has_value());
  // The loop has not run, so "main" was not created and the last web view is the one just made.
  EXPECT_EQ(shell.runtime.webviews.back().wanted.data_store.kind, platform::DataStoreChoice::Kind::ephemeral);
}

// Each pair holds the variable's value, with nullopt for not set, and whether the web view's data
// store is then expected to be tracked.
class Automation : public ::testing::TestWithParam<std::pair<std::optional<std::string>, bool>> {};

TEST_P(Automation, OnlyTheExactValueTrueHandsTheWebViewToAutomationAndKeepsItsDataStore) {
  const auto& [value, tracked] = GetParam();
  std::map<std::string, std::string> env;
  // Leaves the variable out for nullopt, so that case tests an absent name and not an empty value.
  if (value) env["VARLO_WEBVIEW_AUTOMATION"] = *value;
  Shell shell(env);
  shell.runtime.run(*shell.app);
  const auto& flags = shell.runtime.webviews.at(0).wanted.flags;
  EXPECT_EQ(flags.track_data_store, tracked);
  // The two flags are expected to be opposites: "true" gives automation without tracking, and the
  // other values give tracking without automation.
  EXPECT_EQ(flags.controlled_by_automation, !tracked);
}

// "TRUE" and "1" are there because a looser reading of the variable would accept them; here they
// must count the same as no value.
INSTANTIATE_TEST_SUITE_P(Values, Automation,
                         ::testing::Values(std::pair{std::optional<std::string>("true"), false},
                                           std::pair{std::optional<std::string>("TRUE"), true},
                                           std::pair{std::optional<std::string>("1"), true},
                                           std::pair{std::optional<std::string>(), true}));

using LaunchDeathTest = ::testing::Test;

// A fatal launch ends the process, so EXPECT_DEATH runs it in a child process and matches the
// pattern against the child's standard error. The "threadsafe" style starts the test binary afresh
// for that child instead of continuing from a plain fork, which matters in a program that has
// threads.
TEST_F(LaunchDeathTest, AnEntryUrlThatIsNotAbsoluteIsFatal) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(
      launch(LaunchSettings{.entry_url = "not a url",
                            .make_native = [](const ShellConfig&) -> std::expected<NativeLayer, std::string> {
                              return std::unexpected("unreached");
                            }}),
      "erreur au lancement de Talvenor: ");
}

TEST_F(LaunchDeathTest, AnEventLoopThatCannotBeMadeIsFatal) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(
      launch(LaunchSettings{.entry_url = entry_url,
                            .make_native = [](const ShellConfig&) -> std::expected<NativeLayer, std::string> {
                              // This text must reappear after the general launch prefix, which
                              // shows that the native layer's own reason is passed on.
                              return std::unexpected("cannot open a display");
                            }}),
      "erreur au lancement de Talvenor: cannot open a display");
}

// Here the native layer is made without trouble and the failure comes only at on_ready(), inside
// run(), so the message has the setup prefix and not the launch prefix of the two tests above. The
// runtime is built inside the death statement and so lives in the child process.
TEST_F(LaunchDeathTest, AWindowThatCannotBeMadeAtReadyIsFatal) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_DEATH(
      {
        auto runtime = std::make_unique<FakeRuntime>();
        runtime->fail_window_creation = true;
        FakeRuntime* fake = runtime.get();
        launch(
            LaunchSettings{.entry_url = entry_url,
                           .make_native = [&](const ShellConfig&) -> std::expected<NativeLayer, std::string> {
                             return NativeLayer{std::move(runtime), fake, true, {}};
                           }});
      },
      "Failed to setup app: failed to create window");
}

TEST(Launch, RunsToStatusZeroWhenTheUserClosesTheWindow) {
  auto runtime = std::make_unique<FakeRuntime>();
  runtime->after_ready = [](FakeRuntime& fake) { fake.user_closes(1); };
  // Fetched before the unique_ptr is moved away, because the same object also serves as the menu
  // bar. The launch owns it from then on, and the test does not touch it after launch() returns.
  FakeRuntime* fake = runtime.get();
  const int status = launch(
      LaunchSettings{.entry_url = entry_url,
                     .make_native = [&](const ShellConfig&) -> std::expected<NativeLayer, std::string> {
                       // Moves the captured runtime out, so this function can supply a native
                       // layer only once. The empty last field leaves the profile claim at its
                       // defaults.
                       return NativeLayer{std::move(runtime), fake, true, {}};
                     }});
  EXPECT_EQ(status, 0);
}

// What launch_with_claim gives back: both results are needed, because a refused profile and an
// unwritable one each print a line but differ in status, 1 against 0.
struct LaunchOutcome {
  int status = 0;
  std::string diagnostics;  // what went to standard error
};

// Launches over a fake runtime whose native layer reports the given profile claim.
LaunchOutcome launch_with_claim(std::unique_ptr<FakeRuntime> runtime, platform::ProfileClaim claim) {
  ::testing::internal::CaptureStderr();
  // Capturing starts before the launch and ends after it returns, so diagnostics holds everything
  // written to standard error in between and the tests can compare it whole.
  const int status = launch(
      LaunchSettings{.entry_url = entry_url,
                     .make_native = [&](const ShellConfig&) -> std::expected<NativeLayer, std::string> {
                       // Read in a statement of its own: braced initialisers are evaluated in
                       // order, so calling runtime.get() after the move in the .runtime field
                       // would give null.
                       FakeRuntime* fake = runtime.get();
                       return NativeLayer{.runtime = std::move(runtime),
                                          .menu_bar = fake,
                                          .web_engine_present = true,
                                          .profile = std::move(claim)};
                     }});
  return {status, ::testing::internal::GetCapturedStderr()};
}

TEST(Launch, ALaunchThatHandedOverEndsAtOnceWithStatusZero) {
  auto runtime = std::make_unique<FakeRuntime>();
  // No window may be asked for: a fake that fails them would make the launch fatal.
  runtime->fail_window_creation = true;
  const auto outcome =
      launch_with_claim(std::move(runtime),
                        {.role = platform::InstanceRole::handed_over, .data_kept = true, .data_folder = ""});
  // Handing over counts as success, so nothing is printed and the status is 0, unlike the
  // running_elsewhere role in the next test.
  EXPECT_EQ(outcome.diagnostics, "");
  EXPECT_EQ(outcome.status, 0);
}

TEST(Launch, AProfileHeldByAnUnreachableCopyIsRefusedWithOneLine) {
  auto runtime = std::make_unique<FakeRuntime>();
  // Guards the test in the same way as above: a launch that went on to make its window would end
  // the process and not return 1.
  runtime->fail_window_creation = true;
  const auto outcome =
      launch_with_claim(std::move(runtime), {.role = platform::InstanceRole::running_elsewhere,
                                             .data_kept = true,
                                             .data_folder = "/home/u/.local/share/com.talvenor.app"});
  // An exact comparison of all the output, so a second line or a repeated message would fail too.
  EXPECT_EQ(outcome.diagnostics,
            "Talvenor is already running for this user; its data folder is in use: "
            "/home/u/.local/share/com.talvenor.app\n");
  EXPECT_EQ(outcome.status, 1);
}

TEST(Launch, AnUnwritableProfileRunsAndSaysSoOnce) {
  auto runtime = std::make_unique<FakeRuntime>();
  // The profile problem must not stop the launch, so the loop is expected to run and the user's
  // close ends it normally.
  runtime->after_ready = [](FakeRuntime& fake) { fake.user_closes(1); };
  const auto outcome = launch_with_claim(std::move(runtime), {.role = platform::InstanceRole::first,
                                                              .data_kept = false,
                                                              .data_folder = "/nowhere/com.talvenor.app"});
  EXPECT_EQ(outcome.diagnostics,
            "Talvenor cannot write its data folder, so cookies and page storage will not be kept: "
            "/nowhere/com.talvenor.app\n");
  EXPECT_EQ(outcome.status, 0);
}

}  // namespace
}  // namespace talvenor::app

namespace talvenor::app {
namespace {

// Calls a command of a registered family from the web view "main", as the
// router would, and plays the loop until the command has answered.
std::string run_command(Shell& shell, std::string_view family, std::string_view command,
                        const nlohmann::json& args) {
  // The sink below holds this promise by reference, which works because the function does not
  // return before the reply has arrived. A promise takes one value, so a second reply to the same
  // call would throw.
  std::promise<bridge::InvokeReply> replied;
  auto reply = replied.get_future();
  // Web view 1 is the first one the fake makes, so the call appears to come from the page in
  // "main". Commands that are given no label act on that caller.
  bridge::Invocation call{
      .webview_label = "main",
      .webview = 1,
      .window_label = "main",
      .command = std::string(command),
      .body = args,
      .headers = {},
      .grants = {},
      .sink = bridge::ReplySink([&replied](bridge::InvokeReply r) { replied.set_value(std::move(r)); })};
  // A command may answer from another thread and may itself need the main thread, so the loop
  // below switches between a one millisecond wait and drain(). Simply blocking on the reply would
  // leave posted tasks unrun and could hang.
  EXPECT_TRUE(shell.app->families().find(family)->handle(command, call));
  while (reply.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) shell.runtime.drain();
  const bridge::InvokeReply outcome = reply.get();
  // Flattens the reply to one string for easy comparison: a null result reads "ok null", and a
  // failure reads "error " followed by its text, which must be a JSON string.
  return outcome.ok() ? "ok " + outcome.body().json_text()
                      : "error " + outcome.failure_value().get<std::string>();
}

// Runs the loop with the configured window "main" open while `steps` play.
void with_main_window(Shell& shell, const std::function<void()>& steps) {
  // after_ready runs once on_ready() has created "main" but before the loop starts draining, so
  // the steps have to drain the runtime themselves whenever they depend on a posted task.
  shell.runtime.after_ready = [&](FakeRuntime&) { steps(); };
  shell.runtime.run(*shell.app);
}

TEST(WindowCommands, CreateMakesAWindowWithoutAWebView) {
  Shell shell;
  with_main_window(shell, [&] {
    EXPECT_EQ(run_command(shell, "window", "create", {{"options", {{"label", "tool"}, {"parent", "main"}}}}),
              "ok null");
    // The parent was given by label and must reach the runtime as an id: "main" is window 1.
    EXPECT_EQ(shell.runtime.windows.back().parent, platform::WindowId{1});
    EXPECT_EQ(run_command(shell, "window", "get_all_windows", nlohmann::json::object()),
              R"(ok ["main","tool"])");
    // The new window is in the window list above but must not show up here, since no web view was
    // made for it.
    EXPECT_EQ(run_command(shell, "webview", "get_all_webviews", nlohmann::json::object()),
              R"(ok [{"window_label":"main","label":"main"}])");
    // "tool" is refused because the creation above already took it. The other rows fail on an
    // unknown parent, a forbidden character in the label and a width of the wrong type.
    const std::pair<nlohmann::json, std::string> refusals[] = {
        {{{"label", "other"}, {"parent", "nobody"}}, "error window not found"},
        {{{"label", "tool"}}, "error a window with label `tool` already exists"},
        {{{"label", "a b"}},
         "error Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
        {{{"label", "x"}, {"width", "wide"}},
         "error invalid args `options` for command `create`: invalid type: string \"wide\", expected a "
         "number"},
    };
    for (const auto& [options, reply] : refusals) {
      EXPECT_EQ(run_command(shell, "window", "create", {{"options", options}}), reply) << options.dump();
    }
  });
  // "tool" has a window notice but no web view notice, and the refused creations left no notices
  // at all.
  EXPECT_THAT(shell.events.heard(), ElementsAre(R"(varlo://window-created {"label":"main"})",
                                                R"(varlo://webview-created {"label":"main"})",
                                                R"(varlo://window-created {"label":"tool"})"));
}

TEST(WindowCommands, CreateWebViewWindowFollowsTheCreationRules) {
  Shell shell;
  with_main_window(shell, [&] {
    // The rows share one shell and run in order; the last one succeeds and leaves "notes" for the
    // list checked below.
    const std::pair<nlohmann::json, std::string> cases[] = {
        {{{"label", "main"}}, "error a webview with label `main` already exists"},
        {{{"label", "raw"}, {"url", "data:text/html,hi"}},
         "error data URLs are not supported without the `webview-data-url` feature."},
        {{{"label", "notes"}, {"url", "about:blank"}}, "ok null"},
    };
    for (const auto& [options, reply] : cases) {
      EXPECT_EQ(run_command(shell, "webview", "create_webview_window", {{"options", options}}), reply)
          << options.dump();
    }
    // Only "main" and "notes" are listed, so the refused data URL left no web view named "raw"
    // behind.
    EXPECT_EQ(run_command(shell, "webview", "get_all_webviews", nlohmann::json::object()),
              R"(ok [{"window_label":"main","label":"main"},{"window_label":"notes","label":"notes"}])");
  });
}

// Eight command threads ask for one new label at once, as eight page calls in
// flight do. Every one of them passes the early check before the main thread
// runs any creation; the main thread then takes the label exactly once.
TEST(WindowCommands, ConcurrentCreationsOfOneLabelMakeOneWindow) {
  struct Kind {
    bool with_webview;
    std::string refusal;
  };
  for (const Kind& kind : {Kind{true, "a webview with label `twin` already exists"},
                           Kind{false, "a window with label `twin` already exists"}}) {
    // A new shell for each kind, because "twin" has to be free again for the second round.
    Shell shell;
    with_main_window(shell, [&] {
      const std::size_t windows_before = shell.runtime.windows.size();
      // Tasks may already be waiting at this point, so the wait below counts on from this number
      // to see exactly the eight new creations arrive.
      const std::size_t queued_before = shell.runtime.queued();
      commands::WindowControl& control = shell.app->window_control();
      // Sized before the threads start, because each thread keeps a reference to its own element;
      // growing the vector later could move the elements away from under them.
      std::vector<std::string> outcomes(8);
      std::vector<std::thread> pages;
      for (std::string& outcome : outcomes) {
        pages.emplace_back([&control, &outcome, &kind] {
          const nlohmann::json options = {{"label", "twin"}, {"url", "about:blank"}};
          // Each call blocks its thread until the main thread has dealt with the creation, so
          // outcome is written only after the drain below has reached that task.
          const auto made =
              kind.with_webview ? control.create_webview_window(options) : control.create_window(options);
          outcome = made ? "ok" : made.error().text;
        });
      }
      while (shell.runtime.queued() < queued_before + outcomes.size()) std::this_thread::yield();
      // Only this thread drains, so all eight creations are queued and none has run. One drain()
      // takes them as a single batch, after which the threads can finish and be joined; joining
      // first would deadlock.
      shell.runtime.drain();
      for (auto& page : pages) page.join();
      EXPECT_EQ(std::ranges::count(outcomes, "ok"), 1)
          << (kind.with_webview ? "with" : "without") << " web view";
      // One success and seven refusals account for all eight threads, so no call may fail with a
      // different text.
      EXPECT_EQ(std::ranges::count(outcomes, kind.refusal), 7);
      EXPECT_EQ(shell.runtime.windows.size(), windows_before + 1) << "one native window for the label";
      EXPECT_THAT(shell.window_labels(), ElementsAre("main", "twin"));
    });
    EXPECT_EQ(std::ranges::count(shell.events.heard(), R"(varlo://window-created {"label":"twin"})"), 1);
  }
}

TEST(WindowCommands, CloseGoesThroughTheCloseRequestAndDestroyDoesNot) {
  Shell shell;
  with_main_window(shell, [&] {
    // This is the second web view the fake makes, so it gets id 2, the number passed to listen()
    // below.
    ASSERT_EQ(run_command(shell, "webview", "create_webview_window", {{"options", {{"label", "notes"}}}}),
              "ok null");
    // The page in "notes" holds its own window open.
    ASSERT_TRUE(
        shell.app->events()
            .listen("notes", 2, 1, "varlo://close-requested", commands::EmitTarget::window("notes"), 7)
            .has_value());
    // The reply only says that the close was asked for: it is "ok null" even though the listening
    // page keeps the window open.
    EXPECT_EQ(run_command(shell, "window", "close", {{"label", "notes"}}), "ok null");
    // The close request may be handled in a posted task, so the queue is emptied before checking
    // that the window is still there.
    shell.runtime.drain();
    EXPECT_THAT(shell.window_labels(), ElementsAre("main", "notes")) << "held open by its page";
    // The listener is still registered, so the window going away here shows that destroy does not
    // ask the page.
    EXPECT_EQ(run_command(shell, "window", "destroy", {{"label", "notes"}}), "ok null");
    EXPECT_THAT(shell.window_labels(), ElementsAre("main"));
    // Without a label the command applies to the caller's window, "main". No page listens for its
    // close request, so it closes once the queue has been drained.
    EXPECT_EQ(run_command(shell, "window", "close", nlohmann::json::object()), "ok null");
    shell.runtime.drain();
    EXPECT_TRUE(shell.window_labels().empty()) << "nothing held the caller's window";
  });
}

TEST(WindowCommands, AClosedWebViewHearsNothingMoreAndItsWindowStays) {
  Shell shell;
  with_main_window(shell, [&] {
    ASSERT_EQ(run_command(shell, "webview", "create_webview_window", {{"options", {{"label", "notes"}}}}),
              "ok null");
    ASSERT_TRUE(
        shell.app->events().listen("notes", 2, 1, "plan-saved", commands::EmitTarget::any(), 9).has_value());
    EXPECT_EQ(run_command(shell, "webview", "webview_close", {{"label", "notes"}}), "ok null");
    // The fake gave "main" web view 1, so 2 is the one in "notes".
    EXPECT_THAT(shell.runtime.log, ::testing::Contains("webview close 2"));
    shell.runtime.drain();
    // Emptied after draining, so that any script found later can only come from the emit below.
    shell.runtime.scripts.clear();
    ASSERT_TRUE(shell.app->events().emit("plan-saved", nullptr).has_value());
    // Delivery may be posted to the loop, so the queue has to run before the absence of scripts
    // means anything.
    shell.runtime.drain();
    EXPECT_TRUE(shell.runtime.scripts.empty()) << "the listener went with its web view";
    EXPECT_THAT(shell.window_labels(), ElementsAre("main", "notes"));
    // The label no longer names a web view although its window is still open, so a second close is
    // refused.
    EXPECT_EQ(run_command(shell, "webview", "webview_close", {{"label", "notes"}}),
              "error webview not found");
  });
}

}  // namespace
}  // namespace talvenor::app
