#pragma once

#include <string_view>

namespace talvenor::bridge {

inline constexpr std::string_view invalid_label_text =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";

// The text of window labels and event names: every Unicode letter or number,
// and "-", "/", ":", "_". The empty text passes; text that is not valid UTF-8
// does not.
bool is_label_text(std::string_view text);

}  // namespace talvenor::bridge
