#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace talvenor::bridge {

// Arrays and objects nested deeper than this are refused: copying, comparing or
// writing a value recurses once per level, so an unbounded depth from a page
// would end the process on stack exhaustion long after the read succeeded.
inline constexpr std::size_t json_max_depth = 128;

// Reads one JSON text strictly: nothing but whitespace may follow the value, no
// comments, and an object may not name the same member twice. Errors carry the
// line and column (1-based line, bytes read on that line) where the reader
// stopped, for example "duplicate field `a` at line 1 column 12". Never throws.
std::expected<nlohmann::json, std::string> read_json(std::string_view text);

}  // namespace talvenor::bridge
