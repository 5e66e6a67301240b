#pragma once

#include <string_view>

namespace talvenor::bridge {

// The bridge's own command family, through which the page fetches channel
// messages too large to travel inside a script.
inline constexpr std::string_view channel_family_name = "__VARLO_CHANNEL__";
inline constexpr std::string_view channel_fetch_command = "plugin:__VARLO_CHANNEL__|fetch";
inline constexpr std::string_view channel_id_header = "Varlo-Channel-Id";

}  // namespace talvenor::bridge
