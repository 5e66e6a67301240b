#pragma once

#include <string_view>

#include "commands/command_table_family.hpp"
#include "commands/windows/window_services.hpp"

namespace talvenor::commands {

inline constexpr std::string_view extra_webview_text =
    "this build has no support for extra web views in one window";
inline constexpr std::string_view reparent_text = "cannot reparent when using a WebviewWindow";

// The "webview" commands: windows made with their web view, and queries and
// changes of web views, addressed by label ("label" missing, null or empty:
// the calling web view). Every web view in this build fills its own window.
CommandTableFamily::Table webview_commands(WindowServices services);

}  // namespace talvenor::commands
