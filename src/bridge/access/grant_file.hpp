#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include "bridge/access/access_authority.hpp"

namespace talvenor::bridge {

// Where a grant file is wrong: the 1-based line, and the 1-based column (in
// bytes) of the offending member or value, or of the last byte read when the
// text is not JSON.
struct GrantFileError {
  std::size_t line = 0;
  std::size_t column = 0;
  std::string message;
  friend bool operator==(const GrantFileError&, const GrantFileError&) = default;
};

// Reads a grant file:
//   {"allow": [ENTRY...], "deny": [ENTRY...], "applicationGrants": BOOL}
// where each ENTRY is
//   {"command": KEY, "windows": [GLOB...], "webviews": [GLOB...],
//    "context": "local" | {"remote": GLOB}}
// Only "command" is required; missing lists are empty and a missing context
// is local. Each entry is one grant (or denial) of its key, appended in file
// order. Every glob is compiled as the access authority compiles it, so
// tables read here are ones it accepts.
std::expected<AccessTables, GrantFileError> read_grant_file(std::string_view text);

}  // namespace talvenor::bridge
