// Threaded: the ThreadSanitizer build runs these tests too.
#include "bridge/transport/ipc_message_handler.hpp"

#include <gtest/gtest.h>

#include <string>

#include "bridge_rig.hpp"

namespace talvenor::bridge {
namespace {

class IpcMessageHandlerTest : public ::testing::Test {
 protected:
  // Clears earlier scripts first, so the result holds only what this one post caused and a test
  // can post several times. A new handler is built for each post, while the rig, with its log and
  // stored payloads, carries over within the test.
  std::vector<std::string> post(std::string text, std::string frame_url = "https://app.talvenor.com/plan") {
    rig.webviews.clear_scripts();
    IpcMessageHandler handler("main", rig.webviews, *rig.router);
    handler(std::move(frame_url), 1, std::move(text));
    return rig.webviews.scripts_for(rig_main);
  }

  // Payload and options are pasted in as JSON text, unescaped, so a string payload has to bring
  // its own quotes. Callback 11 and error 12 are fixed: the number in the resulting script tells
  // success from failure.
  static std::string call(std::string_view command, std::string_view payload, std::string_view key = rig_key,
                          std::string_view options = "null") {
    return R"({"cmd":")" + std::string(command) + R"(","callback":11,"error":12,"payload":)" +
           std::string(payload) + R"(,"options":)" + std::string(options) + R"(,"__VARLO_INVOKE_KEY__":")" +
           std::string(key) + R"("})";
  }

  // The test framework makes a new fixture for each test, so log counts and payload ids start
  // afresh.
  BridgeRig rig;
};

TEST_F(IpcMessageHandlerTest, RepliesByScript) {
  // The apostrophe comes through unescaped because a small reply is written into the script as a
  // bare JSON value, not inside a quoted string.
  EXPECT_EQ(post(call("plugin:test|echo", R"({"a":"it's"})")),
            std::vector<std::string>{R"(window.__VARLO_INTERNALS__.runCallback(11, {"a":"it's"}))"});
  EXPECT_EQ(
      post(call("plugin:webview|print", "{}")),
      std::vector<std::string>{
          R"(window.__VARLO_INTERNALS__.runCallback(12, "Command plugin:webview|print not allowed by ACL"))"});
  // The blocked flag changes nothing.
  EXPECT_EQ(post(call("plugin:test|echo", "[1]", rig_key, R"({"customProtocolIpcBlocked":true})")),
            std::vector<std::string>{"window.__VARLO_INTERNALS__.runCallback(11, [1])"});
}

// The answer goes to the document that posted the call, whichever the web
// view shows when it is ready.
TEST_F(IpcMessageHandlerTest, AnswersTheDocumentThatPosted) {
  rig.webviews.clear_scripts();
  IpcMessageHandler handler("main", rig.webviews, *rig.router);
  handler("https://app.talvenor.com/plan", 7, call("plugin:test|echo", "1"));
  handler("https://app.talvenor.com/plan", 9, call("plugin:nosuch|x", "1"));
  // This record lacks most fields, so its script is a complaint and not a reply, yet it too has to
  // reach the document that posted it.
  handler("https://app.talvenor.com/plan", 8, R"({"callback":1})");
  const auto scripts = rig.webviews.scripts();
  ASSERT_EQ(scripts.size(), 3u);
  EXPECT_EQ(scripts[0].document, 7u);
  EXPECT_EQ(scripts[1].document, 9u);
  EXPECT_EQ(scripts[2].document, 8u);
}

TEST_F(IpcMessageHandlerTest, LargeRepliesUseTheParseForm) {
  // Comes to 10318 characters: 10300 of padding and 18 around it.
  const std::string big = R"({"q":"'")" + std::string(",\"pad\":\"") + std::string(10300, 'x') + "\"}";
  const auto scripts = post(call("plugin:test|echo", big));
  ASSERT_EQ(scripts.size(), 1u);
  // The reply starts with pad although q was sent first, since nlohmann::json keeps object keys
  // sorted. Only the start is compared, which is enough to show the JSON.parse form.
  EXPECT_TRUE(scripts[0].starts_with(R"(window.__VARLO_INTERNALS__.runCallback(11, JSON.parse('{"pad":")"));
}

TEST_F(IpcMessageHandlerTest, RawRepliesArriveAsArraysOfNumbers) {
  // Large channel messages are fetched over this transport too; raw bytes come back as numbers.
  rig.payloads.store("main", 1, ReplyBody::raw({0, 128, 255}), [] { return true; });
  // The header asks for id 0, the one given to the first payload stored in this fresh rig.
  const auto scripts = post(
      call("plugin:__VARLO_CHANNEL__|fetch", "null", rig_key, R"({"headers":{"Varlo-Channel-Id":"0"}})"));
  EXPECT_EQ(scripts, std::vector<std::string>{"window.__VARLO_INTERNALS__.runCallback(11, [0,128,255])"});
}

// A record is read whole only once its head has passed the key and the gate:
// a rest that is no JSON shows which records were read.
TEST_F(IpcMessageHandlerTest, OnlyAdmittedRecordsAreReadWhole) {
  // Key and command come first, so the head can be read although the payload after it is broken.
  const auto record = [](std::string_view key, std::string_view command) {
    return R"({"__VARLO_INVOKE_KEY__":")" + std::string(key) + R"(","cmd":")" + std::string(command) +
           R"(","callback":11,"error":12,"payload":[[[)";  // never closed
  };
  // Wrong key: no script at all, just one line in the log.
  EXPECT_EQ(post(record("from-a-previous-run!", "plugin:test|echo")), std::vector<std::string>{});
  EXPECT_EQ(rig.log.size(), 1u);
  // Right key but a refused command: the error callback 12 is answered from the head alone, and
  // the broken payload goes unnoticed.
  EXPECT_EQ(
      post(record(rig_key, "plugin:webview|print")),
      std::vector<std::string>{
          R"(window.__VARLO_INTERNALS__.runCallback(12, "Command plugin:webview|print not allowed by ACL"))"});
  // Key and command both pass, so the rest is read as well, and its broken JSON ends up on the
  // console.
  const auto admitted = post(record(rig_key, "plugin:test|echo"));
  ASSERT_EQ(admitted.size(), 1u);
  EXPECT_TRUE(admitted[0].starts_with("window.__TALVENOR_BRIDGE__.consoleError(")) << admitted[0];

  // A text with no head cannot pass the key check: a large one is not read.
  const std::string headless =
      R"({"payload":")" + std::string(IpcMessageHandler::headless_record_limit, 'x') + R"("})";
  // The padding alone is as long as the limit, so the 14 characters around it put the text over.
  EXPECT_EQ(post(headless), std::vector<std::string>{
                                R"(window.__TALVENOR_BRIDGE__.consoleError("the IPC message is not read: )"
                                R"(it has no call in it and is larger than 1048576 bytes"))"});
}

TEST_F(IpcMessageHandlerTest, MalformedRecordsGoToTheConsole) {
  EXPECT_EQ(post(R"({"callback":1,"error":2,"payload":null,"__VARLO_INVOKE_KEY__":"k"})"),
            std::vector<std::string>{R"(window.__TALVENOR_BRIDGE__.consoleError("missing field `cmd`"))"});
  // The JSON escape \n is decoded to a line feed in the header value, then escaped again for the
  // script string, so the script stays on one line.
  EXPECT_EQ(post(call("c", "{}", rig_key, R"({"headers":{"X":"</script>\n"}})")),
            std::vector<std::string>{
                R"(window.__TALVENOR_BRIDGE__.consoleError("invalid header `X` `</script>\n`"))"});
}

TEST_F(IpcMessageHandlerTest, IgnoredWithoutAnyScript) {
  EXPECT_TRUE(post(call("plugin:test|echo", "{}"), "not a url").empty());
  // The byte 0xFF cannot occur in UTF-8; here it is in the frame URL, on the next line in the
  // message text. Neither gets an answer.
  EXPECT_TRUE(post(call("plugin:test|echo", "{}"), "https://app.talvenor.com/\xFF").empty());
  EXPECT_TRUE(post(call("plugin:test|echo", "\"\xFF\"")).empty());
  EXPECT_TRUE(post(call("plugin:test|echo", "{}", "previous-run-key!!!!")).empty());
  // Four posts but one log entry: the wrong key is logged, while the unusable URL and the invalid
  // bytes are dropped without a trace.
  EXPECT_EQ(rig.log.size(), 1u);
  rig.webviews.remove("main");
  EXPECT_TRUE(rig.webviews.scripts().empty());
  // Key, command and frame are all good here; with the web view gone there is nowhere to run a
  // reply.
  EXPECT_TRUE(post(call("plugin:test|echo", "{}")).empty());
}

// The family is named "test", so adding it replaces the rig's own one, and the command passes the
// access check as before.
TEST_F(IpcMessageHandlerTest, InvalidSuccessJsonGoesToTheErrorCallback) {
  struct Broken final : CommandFamily {
    std::string_view name() const override { return "test"; }
    bool handle(std::string_view, Invocation& invocation) override {
      // Reports success with a body that is no JSON. The handler finds this out while building the
      // script, so the page gets callback 12 with the parse error in place of 11.
      invocation.sink.succeed(ReplyBody::json("{oops"));
      return true;
    }
  };
  ASSERT_TRUE(rig.families.add(std::make_shared<Broken>()));
  const auto scripts = post(call("plugin:test|echo", "{}"));
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_TRUE(scripts[0].starts_with("window.__VARLO_INTERNALS__.runCallback(12, \""));
  EXPECT_NE(scripts[0].find("line 1"), std::string::npos) << scripts[0];
}

// The same command and key succeed from the app's own address in RepliesByScript; only the frame
// URL differs, and that alone turns the reply into a refusal.
TEST_F(IpcMessageHandlerTest, FramesOfOtherSitesAreRemote) {
  EXPECT_EQ(
      post(call("plugin:test|echo", "{}"), "https://stranger.example/"),
      std::vector<std::string>{
          R"(window.__VARLO_INTERNALS__.runCallback(12, "Command plugin:test|echo not allowed by ACL"))"});
}

}  // namespace
}  // namespace talvenor::bridge
