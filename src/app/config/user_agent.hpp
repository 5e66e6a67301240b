#pragma once

#include <string_view>

namespace talvenor::app {

// Whether a window's "userAgent" can be sent as the User-Agent header: a
// product ("name" or "name/version"), then products or comments ("(...)",
// nested, with backslash escapes) each after spaces or tabs. Empty keeps the
// engine's own. The web engine refuses any other text.
bool is_user_agent_header(std::string_view text);

}  // namespace talvenor::app
