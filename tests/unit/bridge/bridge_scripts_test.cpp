/*
 * Checks which scripts a web view is given, in what order, in which world and with which values
 * filled in. BridgeScripts::render takes the invoke key once, and for_webview then builds the list
 * for one web view from its labels, its options and the family scripts passed in. The tests
 * address that list by position: 0 is the bridge world, 3 the transport, 4 the metadata and 5 the
 * bundle, with family scripts and then the zoom keys after them. A change to the order therefore
 * means new indexes in several tests.
 */
#include "bridge/scripts/bridge_scripts.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/scripts/embedded_scripts.hpp"
#include "bridge/scripts/script_template.hpp"

namespace talvenor::bridge {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// A Z85 key, chosen to hold the alphabet's script-significant characters.
constexpr std::string_view sample_key = "Ab3.-:+=^!/*?&<>()[]";

// A text without a line break is returned whole, since find then gives npos and substr stops at
// the end.
std::string_view first_line(std::string_view text) { return text.substr(0, text.find('\n')); }

// A name that is not built in gives "<missing>", so a comparison with a real script fails as an
// ordinary mismatch instead of reading an empty result.
std::string_view embedded_first_line(std::string_view name) {
  const auto text = embedded_script(name);
  return text ? first_line(*text) : std::string_view("<missing>");
}

BridgeScripts make_scripts() {
  auto scripts = BridgeScripts::render(sample_key);
  EXPECT_TRUE(scripts.has_value()) << scripts.error();
  return std::move(*scripts);
}

// The result has two layers: the outer one fails when the script could not be made, the inner one
// is empty when the family has no script. Both must be filled here, and a family that fails is
// reported and left out so that the others are still collected.
std::vector<std::string> all_family_scripts() {
  std::vector<std::string> scripts;
  for (const auto* family : {"path", "event", "window", "webview"}) {
    auto script = family_page_script(family);
    EXPECT_TRUE(script.has_value() && script->has_value()) << family;
    if (script && *script) scripts.push_back(**script);
  }
  return scripts;
}

// On failure this reports the error and returns an empty list, so callers that index into the
// result check its size first or rely on the list having been made.
std::vector<platform::BridgeScript> for_webview(const BridgeScripts& scripts,
                                                const WebViewScriptOptions& options,
                                                const std::vector<std::string>& families) {
  auto list = scripts.for_webview(options, families);
  EXPECT_TRUE(list.has_value()) << list.error();
  return list ? std::move(*list) : std::vector<platform::BridgeScript>{};
}

TEST(BridgeScripts, AreAssembledInInjectionOrderForTheTopFrameOnly) {
  const auto scripts = make_scripts();
  const std::vector<std::string> families{"first();", "second(); // closing comment"};
  const auto list =
      for_webview(scripts, {.window_label = "main", .webview_label = "main", .zoom_hotkeys = true}, families);
  // Nine are the six fixed scripts, the two family scripts passed in and the zoom keys.
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[0].source, scripts.bridge_world());
  EXPECT_EQ(first_line(list[1].source), embedded_first_line("message_channel"));
  EXPECT_EQ(list[2].source, *embedded_script("globals"));
  EXPECT_EQ(list[3].source, scripts.transport());
  EXPECT_EQ(first_line(list[4].source), embedded_first_line("metadata"));
  EXPECT_EQ(first_line(list[5].source), embedded_first_line("bundle"));
  EXPECT_EQ(list[6].source, "(function () { first();\n})();");
  // The line break before the closing brace matters: without it the trailing comment of a family
  // script would swallow "})();" and the function would never be closed.
  EXPECT_EQ(list[7].source, "(function () { second(); // closing comment\n})();");
  EXPECT_EQ(first_line(list[8].source), embedded_first_line("zoom_hotkeys"));
  for (const auto& script : list) EXPECT_TRUE(script.main_frame_only);
  // The bridge's own half alone runs in its own world.
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Comparing with i == 0 checks both directions: the first script must be in the bridge world
    // and no other may be.
    EXPECT_EQ(list[i].world == platform::ScriptWorld::bridge, i == 0) << i;
  }
}

TEST(BridgeScripts, ZoomKeysAndPrototypeFreezeOnlyWhenAskedFor) {
  const auto scripts = make_scripts();
  const std::string freeze(*embedded_script("freeze_prototype"));
  for (const bool zoom : {false, true}) {
    for (const bool freeze_prototype : {false, true}) {
      const auto list = for_webview(scripts,
                                    {.window_label = "main",
                                     .webview_label = "main",
                                     .zoom_hotkeys = zoom,
                                     .freeze_prototype = freeze_prototype},
                                    {});
      // Only the zoom keys add an entry. The prototype freeze is written into the bundle at index
      // 5, so it changes that script's text and not the count.
      ASSERT_EQ(list.size(), zoom ? 7u : 6u);
      EXPECT_EQ(first_line(list.back().source) == embedded_first_line("zoom_hotkeys"), zoom);
      EXPECT_EQ(list[5].source.find(freeze) != std::string::npos, freeze_prototype);
    }
  }
}

TEST(BridgeScripts, FillEveryPlaceholderAndUseEveryBridgeScript) {
  const auto scripts = make_scripts();
  // All options and all four family scripts are switched on, because a script that belongs to an
  // option or family left out would look as if it were never injected.
  const auto list = for_webview(
      scripts,
      {.window_label = "main", .webview_label = "main", .zoom_hotkeys = true, .freeze_prototype = true},
      all_family_scripts());
  std::string everything;
  for (const auto& script : list) {
    EXPECT_THAT(script_placeholders(script.source), ::testing::IsEmpty()) << script.source;
    everything += script.source;
  }
  // Each bridge script opens with its own comment line; finding it shows the script was put in.
  for (const auto* name : {"bridge_world", "message_channel", "globals", "transport", "process_ipc_message",
                           "metadata", "bundle", "freeze_prototype", "pattern", "pattern_dispatch", "core",
                           "event_delivery", "path_family", "event_family", "event_unregister_listener",
                           "window_drag_regions", "webview_print", "zoom_hotkeys"}) {
    const auto text = embedded_script(name);
    ASSERT_TRUE(text.has_value()) << name << " is not built in";
    EXPECT_THAT(everything, HasSubstr(first_line(*text))) << name << " is never injected";
  }
}

TEST(BridgeScripts, CarryTheRunValuesAndTheLabels) {
  const auto scripts = make_scripts();
  // The key is a JSON string inside a single-quoted script string. The sample holds neither quotes
  // nor backslashes, so it appears unchanged.
  EXPECT_THAT(scripts.bridge_world(),
              HasSubstr(R"(const invokeKey = JSON.parse('"Ab3.-:+=^!/*?&<>()[]"');)"));
  const auto list =
      for_webview(scripts, {.window_label = "main", .webview_label = "it's\\view", .zoom_hotkeys = true},
                  all_family_scripts());
  EXPECT_THAT(list[4].source, HasSubstr(R"(currentWindow: { label: JSON.parse('"main"') })"));
  // The label is escaped twice. JSON turns it's\view into it's\\view, then the single-quoted
  // script string escapes the quote and each of the two backslashes, which gives it\'s\\\\view.
  EXPECT_THAT(list[4].source, HasSubstr(R"(currentWebview: { label: JSON.parse('"it\'s\\\\view"') })"));
  EXPECT_THAT(list[5].source, HasSubstr(R"(deepFreeze(JSON.parse('{"pattern":"brownfield"}')))"));
  EXPECT_THAT(list.back().source, HasSubstr(R"(const osName = JSON.parse('"linux"');)"));
  // The key is written into the bridge's own world and nowhere else.
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].source.find(sample_key) != std::string::npos, i == 0) << i;
  }
}

TEST(BridgeScripts, ShareTheTransportAcrossWebViewsOfARun) {
  const auto scripts = make_scripts();
  const auto first = for_webview(scripts, {.window_label = "main", .webview_label = "main"}, {});
  const auto second = for_webview(scripts, {.window_label = "other", .webview_label = "other"}, {});
  // Scripts 0 and 3 do not depend on the labels; the metadata at 4 holds them and so must differ.
  EXPECT_EQ(first[0].source, second[0].source);
  EXPECT_EQ(first[3].source, second[3].source);
  EXPECT_NE(first[4].source, second[4].source);
}

TEST(BridgeScripts, FailForALabelThatIsNotUtf8) {
  const auto scripts = make_scripts();
  // The byte 0xFF never occurs in UTF-8, so the label cannot be written as JSON and the whole list
  // fails.
  EXPECT_FALSE(scripts.for_webview({.window_label = "\xff", .webview_label = "main"}, {}).has_value());
}

TEST(FamilyPageScript, ExistsForPathEventWindowAndWebviewOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"path", true},    {"event", true}, {"window", true},
      {"webview", true}, {"app", false},  {"resources", false},
      {"image", false},  {"menu", false}, {"__VARLO_CHANNEL__", false},
      {"", false},
  };
  for (const auto& [family, has_script] : cases) {
    const auto script = family_page_script(family);
    // A family without a page script, even an unknown or empty name, is a success with an empty
    // inner value and not an error.
    ASSERT_TRUE(script.has_value()) << family << ": " << script.error();
    EXPECT_EQ(script->has_value(), has_script) << family;
  }
  const auto path = family_page_script("path");
  EXPECT_THAT(**path, HasSubstr(R"({ sep: JSON.parse('"/"'), delimiter: JSON.parse('":"') })"));
  EXPECT_THAT(**family_page_script("event"), Not(HasSubstr("__RAW_")));
}

}  // namespace
}  // namespace talvenor::bridge
