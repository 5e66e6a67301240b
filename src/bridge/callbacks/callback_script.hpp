#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "bridge/callbacks/callback_id.hpp"

namespace talvenor::bridge {

// Longer objects and arrays go to the page's JSON parser rather than being
// inserted as script literals, which the page parses faster.
inline constexpr std::size_t json_parse_form_threshold = 10240;
// The parse form must stay below this size (2^30 - 2 bytes), the longest
// string the page's engine accepts.
inline constexpr std::size_t json_parse_form_limit = (std::size_t{1} << 30) - 2;

// A script expression that yields the value of one JSON document, or the
// reader's error when the text is not one.
std::expected<std::string, std::string> json_to_script_expression(std::string_view json_text);
// The same, with the size limit of the parse form given.
std::expected<std::string, std::string> json_to_script_expression(std::string_view json_text,
                                                                  std::size_t parse_form_limit);

// "window.__VARLO_INTERNALS__.runCallback(<id>, <expression>)"
std::string callback_script(CallbackId id, std::string_view expression);

// The bytes as a JSON array of numbers, e.g. "[1,2,255]".
std::string bytes_to_json_array(std::span<const std::uint8_t> bytes);

}  // namespace talvenor::bridge
