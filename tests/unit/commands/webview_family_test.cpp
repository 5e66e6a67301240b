#include "commands/webviews/webview_family.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/command_call.hpp"
#include "support/fake_runtime.hpp"
#include "support/fake_windows.hpp"

namespace talvenor::commands {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

// Web views "main" (id 1) and "side" (id 2), each filling its window, at the
// fake's scale factor of 2.
struct WebViewCommands {
  // Clearing after the two opens lets each test start from an empty log.
  WebViewCommands() {
    windows.open("main");
    windows.open("side");
    runtime.log.clear();
  }
  std::string call(std::string_view command, const json& args = json::object()) {
    return testing::call_command(table, command, args);
  }

  testing::FakeRuntime runtime;
  ResourceTableRegistry resources;
  testing::FakeWindows windows{runtime, resources};
  CommandTableFamily::Table table = webview_commands(windows.services());
};

TEST(WebViewFamily, TheLabelNamesTheWebViewAndNoneMeansTheCaller) {
  WebViewCommands c;
  // A missing label, null and an empty string all mean the calling web view, which is `main` with
  // id 1.
  const std::pair<json, std::string> cases[] = {
      {json::object(), "webview focus 1"},
      {{{"label", nullptr}}, "webview focus 1"},
      {{{"label", ""}}, "webview focus 1"},
      {{{"label", "side"}}, "webview focus 2"},
  };
  for (const auto& [args, logged] : cases) {
    EXPECT_EQ(c.call("set_webview_focus", args), "ok null") << args.dump();
    EXPECT_EQ(c.runtime.log.back(), logged) << args.dump();
  }
  EXPECT_EQ(c.call("set_webview_focus", {{"label", "nope"}}), "error webview not found");
  EXPECT_EQ(c.call("get_all_webviews"),
            R"(ok [{"window_label":"main","label":"main"},{"window_label":"side","label":"side"}])");
}

TEST(WebViewFamily, PositionsAndSizesInTheWindowsContentArea) {
  WebViewCommands c;
  // The fake keeps its position in logical units and the reply is physical: 5 and 7.5 at scale 2
  // give 10 and 15.
  c.runtime.native_webview(1)->at = {5, 7.5};
  EXPECT_EQ(c.call("webview_position"), R"(ok {"x":10,"y":15})");
  EXPECT_EQ(c.call("webview_size"), R"(ok {"width":1600,"height":1200})");
  // Physical values are halved on their way to the runtime, so 20,40 arrives as 10,20, while the
  // logical 300 × 200 passes unchanged. A colour of three parts gets alpha 255, and null takes the
  // background away.
  const std::pair<std::string_view, json> calls[] = {
      {"set_webview_position", {{"Physical", {{"x", 20}, {"y", 40}}}}},
      {"set_webview_size", {{"Logical", {300, 200}}}},
      {"set_webview_auto_resize", false},
      {"set_webview_zoom", 1.5},
      {"set_webview_background_color", {1, 2, 3}},
      {"set_webview_background_color", nullptr},
  };
  // Leaves just the setters in the log for the exact comparison below.
  c.runtime.log.clear();
  for (const auto& [command, value] : calls)
    EXPECT_EQ(c.call(command, {{"value", value}}), "ok null") << command;
  EXPECT_THAT(c.runtime.log, ElementsAre("webview position 10,20 1", "webview size 300x200 1",
                                         "webview auto_resize false 1", "webview zoom 1.5 1",
                                         "webview background 1,2,3,255 1", "webview background none 1"));
  EXPECT_EQ(c.call("webview_show"), "ok null");
  EXPECT_EQ(c.call("webview_hide", {{"label", "side"}}), "ok null");
  EXPECT_EQ(c.runtime.log.back(), "webview hide 2");
}

TEST(WebViewFamily, PrintAndClearingDataWaitForTheirEnd) {
  WebViewCommands c;
  EXPECT_EQ(c.call("print"), "ok null");
  EXPECT_EQ(c.call("clear_all_browsing_data", {{"label", "side"}}), "ok null");
  EXPECT_THAT(c.runtime.log, ElementsAre("webview print 1", "webview clear_browsing_data 2"));
  // Sets the outcome that the fake reports when the work ends. It reaches the reply with `runtime
  // error: ` in front, so the command does not answer `ok` merely because the work was started.
  c.runtime.native_webview(1)->completion = std::unexpected(std::string("the data store is busy"));
  EXPECT_EQ(c.call("clear_all_browsing_data"), "error runtime error: the data store is busy");
}

TEST(WebViewFamily, CreationCloseAndTheCommandsThisBuildCannotDo) {
  WebViewCommands c;
  EXPECT_EQ(c.call("create_webview_window", {{"options", {{"label", "tool"}, {"url", "settings"}}}}),
            "ok null");
  // Makes the fake refuse the next creation. The reply carries the text alone, without the stage,
  // and the request is still recorded.
  c.windows.refusal = CreationFailure{.stage = CreationFailure::Stage::creating,
                                      .text = "a webview with label `main` already exists"};
  EXPECT_EQ(c.call("create_webview_window", {{"options", {{"label", "main"}}}}),
            "error a webview with label `main` already exists");
  EXPECT_EQ(c.call("webview_close", {{"label", "side"}}), "ok null");
  // Requests are kept in call order, with the options passed on as they were given.
  EXPECT_THAT(c.windows.requests(),
              ElementsAre(R"(create_webview_window {"label":"tool","url":"settings"})",
                          R"(create_webview_window {"label":"main"})", "close_webview side"));
  // The first close removed `side`, so its label no longer names a web view. The last `reparent`
  // below relies on this too.
  EXPECT_EQ(c.call("webview_close", {{"label", "side"}}), "error webview not found");

  EXPECT_EQ(c.call("create_webview", {{"label", "extra"}}), "error " + std::string(extra_webview_text));
  // Even with a web view and a window that both exist, `reparent` is refused. The next two calls
  // each get one name wrong, the window and then the web view, and are told which one was not
  // found.
  EXPECT_EQ(c.call("reparent", {{"window", "main"}}), "error cannot reparent when using a WebviewWindow");
  EXPECT_EQ(c.call("reparent", {{"window", "elsewhere"}}), "error window not found");
  EXPECT_EQ(c.call("reparent", {{"label", "side"}, {"window", "main"}}), "error webview not found");
}

}  // namespace
}  // namespace talvenor::commands
