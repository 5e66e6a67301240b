#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace talvenor::bridge {

// Decodes the character at pos and advances pos past it. An invalid sequence
// yields nothing and advances past its longest valid prefix (at least one
// byte), so that each maximal bad subpart counts once.
std::optional<char32_t> next_utf8_character(std::string_view text, std::size_t& pos);

bool is_valid_utf8(std::string_view text);

}  // namespace talvenor::bridge
