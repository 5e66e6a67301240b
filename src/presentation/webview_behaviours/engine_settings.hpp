#pragma once

#include <variant>
#include <vector>

#include "platform/shell_runtime.hpp"

namespace talvenor::presentation {

// The web engine features the shell sets when it creates a web view. Each
// backend maps them to its engine's settings where it has a counterpart.
enum class EngineSetting {
  picture_in_picture,          // media may play in a picture-in-picture window
  content_javascript,          // the page's own scripts run (the shell's still do)
  media_requires_user_action,  // media waits for a user action before playing
  draws_background,            // the view paints its own background
  element_fullscreen,          // elements may go full screen
  background_throttling,       // how the engine treats a hidden view's work
  back_forward_gestures,       // swipe gestures move through history
  tabs_to_links,               // Tab moves focus through links, not only controls
  link_preview,                // force-click previews of links
  developer_tools,             // the web inspector and its context menu entry
};

using EngineSettingValue = std::variant<bool, platform::BackgroundThrottlingPolicy>;

struct EngineSettingChange {
  EngineSetting setting;
  EngineSettingValue value;
  friend bool operator==(const EngineSettingChange&, const EngineSettingChange&) = default;
};

// What a web view with these flags is set up with, in the order it is
// applied. Settings that the flags leave at the engine's default are absent.
std::vector<EngineSettingChange> engine_settings(const platform::WebViewFlags& flags);

}  // namespace talvenor::presentation
