// Threaded: the ThreadSanitizer build runs these tests too.
#include "commands/events/event_family.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fake_webview_host.hpp"
#include "support/test_family.hpp"

namespace talvenor::commands {
namespace {

using ::testing::HasSubstr;

struct EventCommands {
  EventCommands() { webviews.add("main", 1, "main"); }

  // The reply as "ok TEXT" or "error TEXT".
  std::string call(std::string_view command, std::string_view args) {
    std::string outcome = "no reply";
    bridge::Invocation invocation{
        .webview_label = "main",
        .webview = 1,
        .window_label = "main",
        .command = std::string(command),
        .body = nlohmann::json::parse(args),
        .headers = {},
        .grants = {},
        .sink = bridge::ReplySink([&](bridge::InvokeReply reply) {
          outcome = reply.ok() ? "ok " + reply.body().json_text()
                               : "error " + reply.failure_value().get<std::string>();
        }),
    };
    EXPECT_TRUE(family.handle(command, invocation));
    return outcome;
  }

  testing::FakeWebViewHost webviews;
  EventBus bus{webviews};
  testing::InlineSpawner tasks;
  CommandTableFamily family{"event", event_commands(bus), std::nullopt, tasks};
};

TEST(EventFamily, ListenReturnsTheIdsInOrder) {
  EventCommands c;
  EXPECT_EQ(c.call("listen", R"({"event":"a:b/c-d_e","target":{"kind":"Any"},"handler":4})"), "ok 0");
  EXPECT_EQ(c.call("listen", R"({"event":"","target":{"kind":"App"},"handler":5})"), "ok 1");
  EXPECT_EQ(c.call("listen", R"({"event":"größe","target":{"kind":"Window","label":"main"},"handler":6})"),
            "ok 2");
}

TEST(EventFamily, ArgumentErrors) {
  EventCommands c;
  const std::string kinds = "expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, `WebviewWindow`";
  const std::vector<std::pair<std::string, std::string>> listen_table = {
      {R"({"event":"a.b","target":{"kind":"Any"},"handler":1})",
       "invalid args `event` for command `listen`: Event name must include only alphanumeric characters, "
       "`-`, "
       "`/`, `:` and `_`."},
      {R"({"event":"a b","target":{"kind":"Any"},"handler":1})",
       "invalid args `event` for command `listen`: Event name must include only alphanumeric characters, "
       "`-`, "
       "`/`, `:` and `_`."},
      {R"({"event":"e","target":{"kind":"Window"},"handler":1})",
       "invalid args `target` for command `listen`: missing field `label`"},
      {R"({"event":"e","target":{"kind":"Frame"},"handler":1})",
       "invalid args `target` for command `listen`: unknown variant `Frame`, " + kinds},
      {R"({"event":"e","target":{"kind":"Any"}})",
       "invalid args `handler` for command `listen`: command listen missing required key handler"},
  };
  for (const auto& [args, error] : listen_table) EXPECT_EQ(c.call("listen", args), "error " + error) << args;
  EXPECT_EQ(c.call("emit_to", R"({"event":"e"})"),
            "error invalid args `target` for command `emit_to`: command emit_to missing required key target");
  EXPECT_EQ(c.call("unlisten", R"({"event":"e","eventId":-1})"),
            "error invalid args `eventId` for command `unlisten`: invalid value: integer `-1`, expected u32");
}

TEST(EventFamily, EmitWithoutPayloadDeliversNullAndUnlistenAnswersNull) {
  EventCommands c;
  ASSERT_EQ(c.call("listen", R"({"event":"e","target":{"kind":"Any"},"handler":4})"), "ok 0");
  c.webviews.clear_scripts();
  EXPECT_EQ(c.call("emit", R"({"event":"e"})"), "ok null");
  // An emission to the app still reaches listener 0, because that one listens for Any.
  EXPECT_EQ(c.call("emit_to", R"({"target":{"kind":"App"},"event":"e","payload":{"n":[1,2]}})"), "ok null");
  const auto scripts = c.webviews.scripts_for(1);
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_THAT(scripts[0], HasSubstr("deliver({ event: 'e', payload: null }, [0]);"));
  EXPECT_THAT(scripts[1], HasSubstr("deliver({ event: 'e', payload: {\"n\":[1,2]} }, [0]);"));
  EXPECT_EQ(c.call("unlisten", R"({"event":"e","eventId":0})"), "ok null");
  // Removing a listener that is already gone gives the same null answer, so a page may repeat the
  // call.
  EXPECT_EQ(c.call("unlisten", R"({"event":"e","eventId":0})"), "ok null");
  c.webviews.clear_scripts();
  EXPECT_EQ(c.call("emit", R"({"event":"e","payload":1})"), "ok null");
  // The emit still answers null, yet no script goes out since the page's only listener was
  // removed.
  EXPECT_TRUE(c.webviews.scripts().empty());
}

}  // namespace
}  // namespace talvenor::commands
