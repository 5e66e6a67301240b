/*
 * Sends invoke messages through a CommandRouter and checks which stage answers them. The results
 * fix the order: a wrong key gets no reply at all, a missing grant or a foreign page is refused
 * with an ACL text, and only then are the family and the command looked up, each with its own
 * not-found text. The fixture sets up web views, access tables and the family registry first and
 * the router over them last; call() makes one dispatch and returns whatever reply has arrived.
 */
#include "bridge/routing/command_router.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_webview_host.hpp"

namespace talvenor::bridge {
namespace {

constexpr std::string_view run_key = "0123456789abcdefghij";

// Knows "print" and "close"; records what reached it and answers null.
class RecordingFamily final : public CommandFamily {
 public:
  explicit RecordingFamily(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  bool handle(std::string_view command, Invocation& invocation) override {
    // Returning false without touching the sink leaves the answer to the router, which then
    // reports the command as not found.
    if (command != "print" && command != "close") return false;
    seen.push_back(std::string(command));
    // Copied, so that a test can look at the grants after the invocation is gone.
    grants = invocation.grants;
    window_label = invocation.window_label;
    invocation.sink.succeed_json(nullptr);
    return true;
  }
  std::vector<std::string> seen;
  std::vector<bridge::CommandGrant> grants;
  std::string window_label;

 private:
  std::string name_;
};

struct Outcome {
  std::optional<InvokeReply> reply;
  // Gives an empty text both for a success and for no reply at all, so a test that must tell these
  // apart looks at reply as well.
  std::string failure_text() const {
    return reply && !reply->ok() ? reply->failure_value().get<std::string>() : "";
  }
};

class CommandRouterTest : public ::testing::Test {
 protected:
  // Without an argument the tables are empty, so no plugin command is granted to anyone. Derived
  // fixtures pass their own.
  explicit CommandRouterTest(bridge::AccessTables tables = {}) {
    webviews.add("main", 1, "main");
    // "side" is a second web view inside the window "main", which lets tests tell a window's label
    // from a web view's.
    webviews.add("side", 2, "main");
    access.emplace(bridge::AccessAuthority::create(
                       {.base = url::Url::parse("https://app.talvenor.com/").value(), .app_schemes = {}},
                       std::move(tables))
                       .value());
    EXPECT_TRUE(families.add(webview_family));
    router.emplace(CommandRouter::Parts{.invoke_key = std::string(run_key),
                                        .access = *access,
                                        .families = families,
                                        .webviews = webviews,
                                        .application_commands = {},
                                        .log = [this](std::string_view line) { log.emplace_back(line); }});
  }

  Outcome call(std::string command, std::string_view page = "https://app.talvenor.com/plan",
               std::string key = std::string(run_key), InvokeBody body = nlohmann::json::object(),
               std::string_view webview = "main") {
    // The outcome is shared with the sink, so a sink that outlives this call still writes to valid
    // memory. The returned copy holds only what was answered before dispatch came back.
    auto outcome = std::make_shared<Outcome>();
    InvokeMessage message{.command = std::move(command),
                          .callback = 1,
                          .error = 2,
                          .origin = url::Url::parse(page).value(),
                          .body = std::move(body),
                          .headers = {},
                          .invoke_key = std::move(key)};
    router->dispatch(webview, std::move(message),
                     ReplySink([outcome](InvokeReply r) { outcome->reply = std::move(r); }));
    return *outcome;
  }

  testing::FakeWebViewHost webviews;
  std::optional<bridge::AccessAuthority> access;
  FamilyRegistry families;
  std::shared_ptr<RecordingFamily> webview_family = std::make_shared<RecordingFamily>("webview");
  std::optional<CommandRouter> router;
  std::vector<std::string> log;
};

struct RefusalCase {
  std::string_view command;
  std::string_view page;
  std::string_view text;
};

TEST_F(CommandRouterTest, RefusalsWithTheShippedTables) {
  const RefusalCase cases[] = {
      {"plugin:webview|print", "https://app.talvenor.com/",
       "Command plugin:webview|print not allowed by ACL"},
      {"plugin:window", "https://app.talvenor.com/", "Command plugin:window not allowed by ACL"},
      {"plugin:nosuch|thing", "https://app.talvenor.com/", "Command plugin:nosuch|thing not allowed by ACL"},
      {"save_plan", "https://stranger.example/", "Command save_plan not allowed by ACL"},
      {"save_plan", "https://app.talvenor.com/", "Command save_plan not found"},
      {"save_plan", "varlo://localhost/", "Command save_plan not found"},
      // The channel family passes the gate from any page, and is simply not registered here.
      {"plugin:__VARLO_CHANNEL__|fetch", "https://stranger.example/", "plugin __VARLO_CHANNEL__ not found"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = call(std::string(c.command), c.page);
    ASSERT_TRUE(outcome.reply) << c.command;
    EXPECT_EQ(outcome.failure_text(), c.text) << c.command;
  }
  EXPECT_TRUE(webview_family->seen.empty());
}

TEST_F(CommandRouterTest, WrongKeyGetsNoReplyAndLogsOnlyTheReceivedValue) {
  // The keys are empty, wrong in the last character, one character short, and one with a line
  // break in it.
  for (const std::string key : {"", "0123456789abcdefghiX", "0123456789abcdefghi", "stale\nkey"}) {
    log.clear();
    const Outcome outcome = call("plugin:webview|print", "https://app.talvenor.com/", key);
    EXPECT_FALSE(outcome.reply) << key;
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("__VARLO_INVOKE_KEY__"), std::string::npos);
    // The received key is logged as a JSON string, so the line break in the last case appears as
    // \n and cannot start a log line of its own.
    EXPECT_NE(log[0].find(nlohmann::json(key).dump()), std::string::npos) << log[0];
    // The expected key must not appear in the log, even when the received one differs from it by
    // one character.
    EXPECT_EQ(log[0].find(run_key), std::string::npos) << log[0];
    EXPECT_EQ(log[0].find('\n'), std::string::npos);
  }
}

// A page chooses the length of what it sends as a key: only its start is shown.
TEST_F(CommandRouterTest, AWrongKeyOfAnyLengthIsShownCut) {
  // The key is 63 + 2 + 100000 = 100065 bytes, with the two-byte é in places 64 and 65. A cut
  // after 64 bytes would split that character, so only the 63 before it are shown.
  const std::string key = std::string(63, 'k') + "\u00e9" + std::string(100000, 'x');
  log.clear();
  EXPECT_FALSE(call("plugin:webview|print", "https://app.talvenor.com/", key).reply);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find('"' + std::string(63, 'k') + R"(" (the first 63 of 100065 bytes))"),
            std::string::npos)
      << log[0].substr(0, 200);
  EXPECT_LT(log[0].size(), 300u);
}

TEST_F(CommandRouterTest, GoneWebViewIsAnswered) {
  const Outcome outcome =
      call("save_plan", "https://app.talvenor.com/", std::string(run_key), nlohmann::json::object(), "gone");
  // With the right key a missing web view is still answered, unlike a wrong key, which is met with
  // silence.
  EXPECT_EQ(outcome.failure_text(), "failed to acquire webview reference");
}

// Runs the router with grants for the window "main", so that calls pass the gate and the stages
// behind it can be seen.
class GrantedRouterTest : public CommandRouterTest {
 protected:
  // Static because it runs before the base class is constructed, when there is no object yet to
  // call a member on.
  static bridge::AccessTables tables() {
    // The web view list is empty; naming the window is enough to cover each web view in it, "side"
    // as well as "main".
    const bridge::CommandGrant main_window{
        .scope = {}, .windows = {"main"}, .webviews = {}, .context = bridge::LocalContext{}};
    bridge::AccessTables t;
    // Some keys name a family or command that does not exist. Without a grant they would stop at
    // the gate with the ACL text and never reach the lookup.
    for (const char* key : {"plugin:webview|print", "plugin:webview|print|extra", "plugin:webview|unknown",
                            "plugin:absent|thing", "plugin:webview"}) {
      t.allowed[key] = {main_window};
    }
    return t;
  }
  GrantedRouterTest() : CommandRouterTest(tables()) {}
};

TEST_F(GrantedRouterTest, RowsAfterTheGate) {
  // "plugin:webview" has no bar, so the command name is empty and the text has two spaces. The
  // last row is granted, but only to the app's own pages, so the foreign page is still refused.
  const RefusalCase cases[] = {
      {"plugin:absent|thing", "https://app.talvenor.com/", "plugin absent not found"},
      {"plugin:webview|unknown", "https://app.talvenor.com/", "Command unknown not found"},
      {"plugin:webview", "https://app.talvenor.com/", "Command  not found"},
      {"plugin:webview|print", "https://stranger.example/",
       "Command plugin:webview|print not allowed by ACL"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(call(std::string(c.command), c.page).failure_text(), c.text) << c.command;
}

TEST_F(GrantedRouterTest, GrantedCallReachesTheFamilyWithItsGrants) {
  const Outcome outcome = call("plugin:webview|print", "https://app.talvenor.com/", std::string(run_key),
                               nlohmann::json::object(), "side");
  ASSERT_TRUE(outcome.reply && outcome.reply->ok());
  EXPECT_EQ(outcome.reply->body().json_text(), "null");
  EXPECT_EQ(webview_family->seen, std::vector<std::string>{"print"});
  // The call comes from the web view "side", and the family is told the label of the window that
  // holds it.
  EXPECT_EQ(webview_family->window_label, "main");
  ASSERT_EQ(webview_family->grants.size(), 1u);
  EXPECT_EQ(webview_family->grants[0].windows, std::vector<std::string>{"main"});
}

TEST_F(GrantedRouterTest, ASecondBarIsPartOfTheCheckedKeyButNotOfTheName) {
  // The grant names the whole string; the family sees "print".
  ASSERT_TRUE(call("plugin:webview|print|extra").reply->ok());
  // The name ends at the second bar, while the grant was looked up under the full string.
  EXPECT_EQ(webview_family->seen, std::vector<std::string>{"print"});
  // Without a grant for the whole string the gate refuses it, though "print" is granted.
  EXPECT_EQ(call("plugin:webview|print|other").failure_text(),
            "Command plugin:webview|print|other not allowed by ACL");
}

TEST_F(GrantedRouterTest, ReRegisteringAFamilyReplacesIt) {
  auto replacement = std::make_shared<RecordingFamily>("webview");
  // The router exists already and is not built again, so it has to look families up in the
  // registry at each call. Adding under a name in use succeeds, and the old family gets no further
  // calls.
  ASSERT_TRUE(families.add(replacement));
  ASSERT_TRUE(call("plugin:webview|print").reply->ok());
  EXPECT_TRUE(webview_family->seen.empty());
  EXPECT_EQ(replacement->seen.size(), 1u);
}

}  // namespace
}  // namespace talvenor::bridge
