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

// How far into a text a reader got: the 1-based line, and the bytes read on
// that line, which is also the 1-based column of the last byte read.
struct TextPlace {
  std::size_t line = 1;
  std::size_t column = 0;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};
TextPlace place_after(std::string_view text, std::size_t consumed);

// Why a reader refused a text, and the offset of the first byte of the token
// it refused.
struct JsonRefusal {
  std::size_t at = 0;
  std::string reason;
};
using JsonStep = std::expected<void, JsonRefusal>;

// A reader that checks a shape as the text is read, for configuration whose
// every refusal must name its place. Each event carries the offset of the
// first byte of its token; a refusal stops the read.
class JsonEventHandler {
 public:
  virtual ~JsonEventHandler() = default;
  // A string, number, boolean or null.
  virtual JsonStep scalar(nlohmann::json value, std::size_t at) = 0;
  virtual JsonStep start_object(std::size_t at) = 0;
  virtual JsonStep start_array(std::size_t at) = 0;
  virtual JsonStep key(std::string name, std::size_t at) = 0;
  virtual JsonStep end_container() = 0;
};

struct PlacedJsonError {
  TextPlace place;
  std::string reason;
};

// Reads one JSON text as strictly as read_json, handing each event to the
// handler. Fails with the syntax error where the parser stopped (placed at the
// last byte read), or with the handler's refusal placed at the refused token.
// Never throws.
std::expected<void, PlacedJsonError> read_json_events(std::string_view text, JsonEventHandler& handler);

}  // namespace talvenor::bridge
