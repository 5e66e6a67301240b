#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "bridge/text/label_text.hpp"

namespace talvenor::app {

inline constexpr std::string_view invalid_label_error = bridge::invalid_label_text;

// Every Unicode letter or number is accepted, and "-", "/", ":", "_"; the
// empty label passes. Text that is not valid UTF-8 is refused.
bool is_valid_window_label(std::string_view label);

std::expected<void, std::string> check_window_label(std::string_view label);

}  // namespace talvenor::app
