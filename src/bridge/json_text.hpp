#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace talvenor::bridge {

// Compact JSON text of a value. Never throws: a string that is not valid
// UTF-8 is written with U+FFFD in place of the bad bytes.
std::string to_json_text(const nlohmann::json& value);

}  // namespace talvenor::bridge
