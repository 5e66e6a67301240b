#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace talvenor::app {

inline constexpr std::string_view invalid_label_error =
    "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`.";

// Every Unicode letter or number is accepted, and "-", "/", ":", "_"; the
// empty label passes. Text that is not valid UTF-8 is refused.
bool is_valid_window_label(std::string_view label);

std::expected<void, std::string> check_window_label(std::string_view label);

}  // namespace talvenor::app
