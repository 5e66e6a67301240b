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

// What to do with an object that names the same member twice.
enum class RepeatedMembers {
  refused,         // anywhere: configuration, where a repeat is a mistake
  refused_at_top,  // in the outermost object only: a record whose fields carry page values
  last_wins,       // page values, which JSON allows to repeat a name
};

// Reads one JSON text strictly: nothing but whitespace may follow the value and
// no comments. Errors carry the line and column (1-based line, bytes read on
// that line) where the reader stopped, for example "duplicate field `a` at
// line 1 column 12". Never throws.
std::expected<nlohmann::json, std::string> read_json(std::string_view text,
                                                     RepeatedMembers repeated = RepeatedMembers::refused);

}  // namespace talvenor::bridge
