#include "gtk/webviews/engine_settings.hpp"

#include <cstring>
#include <variant>

#include "gtk/glib/toolkit_ptrs.hpp"
#include "presentation/webview_behaviours/engine_settings.hpp"

namespace talvenor::gtk {
namespace {

using presentation::EngineSetting;

// Turns a feature on or off that WebKitGTK names only by identifier; an
// engine that does not know it keeps its default.
void set_engine_feature(WebKitSettings* settings, const char* identifier, bool enabled) {
  const WebKitFeatureListPtr features(webkit_settings_get_all_features());
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    if (std::strcmp(webkit_feature_get_identifier(feature), identifier) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, enabled);
      return;
    }
  }
}

void apply_engine_setting(WebKitWebView* view, WebKitSettings* settings,
                          const presentation::EngineSettingChange& change) {
  const bool* on = std::get_if<bool>(&change.value);
  if (!on) return;  // background throttling: WebKitGTK has no policy for hidden views
  switch (change.setting) {
    case EngineSetting::picture_in_picture:
      set_engine_feature(settings, "AllowsPictureInPictureMediaPlayback", *on);
      break;
    case EngineSetting::content_javascript:
      // Only the page's own scripts: the bridge's user scripts and evaluated
      // scripts still run, as they must.
      webkit_settings_set_enable_javascript_markup(settings, *on);
      break;
    case EngineSetting::media_requires_user_action:
      webkit_settings_set_media_playback_requires_user_gesture(settings, *on);
      break;
    case EngineSetting::draws_background:
      if (!*on) {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
      }
      break;
    case EngineSetting::element_fullscreen:
      webkit_settings_set_enable_fullscreen(settings, *on);
      break;
    case EngineSetting::back_forward_gestures:
      webkit_settings_set_enable_back_forward_navigation_gestures(settings, *on);
      break;
    case EngineSetting::tabs_to_links:
      webkit_settings_set_enable_tabs_to_links(settings, *on);
      break;
    case EngineSetting::link_preview:
      break;  // force-click previews do not exist here
    case EngineSetting::developer_tools:
      // Also keeps "Inspect Element" out of the context menu.
      webkit_settings_set_enable_developer_extras(settings, *on);
      break;
    case EngineSetting::background_throttling:
      break;
  }
}

}  // namespace

GObjectPtr<WebKitSettings> new_engine_settings(const std::optional<std::string>& user_agent) {
  auto settings = GObjectPtr<WebKitSettings>::adopt(webkit_settings_new());
  if (user_agent) webkit_settings_set_user_agent(settings.get(), user_agent->c_str());
  return settings;
}

void apply_engine_settings(WebKitWebView* view, const platform::WebViewFlags& flags) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  for (const auto& change : presentation::engine_settings(flags))
    apply_engine_setting(view, settings, change);
}

}  // namespace talvenor::gtk
