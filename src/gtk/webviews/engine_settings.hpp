#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "gtk/glib/gobject_ptr.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// The engine's settings a new web view is made with: the user agent it asks
// for, or the engine's own.
GObjectPtr<WebKitSettings> new_engine_settings(const std::optional<std::string>& user_agent);

// Sets what the web view's flags call for in the engine (see
// presentation::engine_settings), before anything is loaded into it.
void apply_engine_settings(WebKitWebView* view, const platform::WebViewFlags& flags);

}  // namespace talvenor::gtk
