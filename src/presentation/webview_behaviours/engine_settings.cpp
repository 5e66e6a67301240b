#include "presentation/webview_behaviours/engine_settings.hpp"

namespace talvenor::presentation {

std::vector<EngineSettingChange> engine_settings(const platform::WebViewFlags& flags) {
  std::vector<EngineSettingChange> changes;
  changes.push_back({EngineSetting::picture_in_picture, true});
  if (flags.javascript_disabled) changes.push_back({EngineSetting::content_javascript, false});
  if (flags.autoplay) changes.push_back({EngineSetting::media_requires_user_action, false});
  if (flags.transparent || flags.background_colour)
    changes.push_back({EngineSetting::draws_background, false});
  changes.push_back({EngineSetting::element_fullscreen, true});
  if (flags.background_throttling) {
    changes.push_back({EngineSetting::background_throttling, *flags.background_throttling});
  }
  changes.push_back({EngineSetting::back_forward_gestures, flags.back_forward_gestures});
  changes.push_back({EngineSetting::tabs_to_links, true});
  changes.push_back({EngineSetting::link_preview, flags.link_preview});
  // This build has no developer tools, whatever the options ask.
  changes.push_back({EngineSetting::developer_tools, false});
  return changes;
}

}  // namespace talvenor::presentation
