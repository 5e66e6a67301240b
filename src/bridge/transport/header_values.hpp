#pragma once

#include <string>
#include <string_view>

#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// The first header of that name, compared case-insensitively.
const std::string* find_header(const platform::Headers& headers, std::string_view name);

// Tabs and the printable ASCII characters (space included), and nothing else.
bool is_visible_ascii(std::string_view text);

// A header name is a non-empty token; a value holds no control character
// other than tab.
bool is_header_name(std::string_view name);
bool is_header_value(std::string_view value);

}  // namespace talvenor::bridge
