/*
 * Turns sets of web view flags into lists of engine settings and compares each list whole, order
 * included. Some settings are sent for every set of flags tried here, while others appear only
 * when a flag calls for them. The three cases cover untouched flags, many flags changed at once,
 * and a background colour without transparency.
 */
#include "presentation/webview_behaviours/engine_settings.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace talvenor::presentation {
namespace {

using platform::BackgroundThrottlingPolicy;
using platform::WebViewFlags;
using ::testing::ElementsAreArray;

// The name is printed on a mismatch, to tell which set of flags failed.
struct SettingsCase {
  const char* name;
  WebViewFlags flags;
  std::vector<EngineSettingChange> expected;
};

// The default flags give six settings, the coloured view eight and the fullest set ten. Settings
// left out at the defaults, such as content_javascript, are those that would only repeat what
// needs no change.
TEST(EngineSettings, FlagsBecomeSettingsInTheirFixedOrder) {
  WebViewFlags everything;
  // This flag and autoplay are worded the opposite way to their settings, so true here becomes
  // content_javascript false and media_requires_user_action false.
  everything.javascript_disabled = true;
  everything.autoplay = true;
  everything.transparent = true;
  everything.background_throttling = BackgroundThrottlingPolicy::throttle;
  everything.back_forward_gestures = true;
  everything.link_preview = false;
  WebViewFlags coloured;
  // The colour itself is not among the expected settings; it shows only as draws_background being
  // false. Transparency stays unset, so the colour alone has to cause that.
  coloured.background_colour = platform::Colour{10, 20, 30, 255};
  coloured.background_throttling = BackgroundThrottlingPolicy::suspend;

  const SettingsCase cases[] = {
      {"the main window's defaults",
       WebViewFlags{},
       {{EngineSetting::picture_in_picture, true},
        {EngineSetting::element_fullscreen, true},
        {EngineSetting::back_forward_gestures, false},
        {EngineSetting::tabs_to_links, true},
        {EngineSetting::link_preview, true},
        {EngineSetting::developer_tools, false}}},
      {"every flag away from its default",
       everything,
       {{EngineSetting::picture_in_picture, true},
        {EngineSetting::content_javascript, false},
        {EngineSetting::media_requires_user_action, false},
        {EngineSetting::draws_background, false},
        {EngineSetting::element_fullscreen, true},
        {EngineSetting::background_throttling, BackgroundThrottlingPolicy::throttle},
        {EngineSetting::back_forward_gestures, true},
        {EngineSetting::tabs_to_links, true},
        {EngineSetting::link_preview, false},
        {EngineSetting::developer_tools, false}}},
      {"a background colour alone also stops the view's own background",
       coloured,
       {{EngineSetting::picture_in_picture, true},
        {EngineSetting::draws_background, false},
        {EngineSetting::element_fullscreen, true},
        {EngineSetting::background_throttling, BackgroundThrottlingPolicy::suspend},
        {EngineSetting::back_forward_gestures, false},
        {EngineSetting::tabs_to_links, true},
        {EngineSetting::link_preview, true},
        {EngineSetting::developer_tools, false}}},
  };
  for (const auto& c : cases) {
    // ElementsAreArray compares position by position, so a missing, extra or misplaced setting
    // fails.
    EXPECT_THAT(engine_settings(c.flags), ElementsAreArray(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace talvenor::presentation
