#pragma once

#include <concepts>
#include <nlohmann/json.hpp>
#include <string>

namespace talvenor::bridge {

// Compact JSON text of a value. Never throws: a string that is not valid
// UTF-8 is written with U+FFFD in place of the bad bytes.
std::string to_json_text(const nlohmann::json& value);

// The same for a value whose members keep the order they were written in. A
// template, so that texts and numbers still take the overload above.
template <class Json>
requires std::same_as<Json, nlohmann::ordered_json> std::string to_json_text(const Json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace talvenor::bridge
