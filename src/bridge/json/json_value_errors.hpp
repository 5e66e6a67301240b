#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>

namespace talvenor::bridge {

// The texts with which a typed record read from JSON refuses a value. They name
// what was found and what was expected, for example
// "invalid type: string \"x\", expected a boolean".

// "string \"x\"", "integer `5`", "floating point `1.5`", "boolean `true`", "null",
// "sequence" or "map".
std::string describe_json_value(const nlohmann::json& value);

// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string name_alternatives(std::span<const std::string_view> names);

std::string invalid_type(const nlohmann::json& value, std::string_view expected);
std::string invalid_value(const nlohmann::json& value, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string unknown_field(std::string_view name, std::span<const std::string_view> expected);
std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected);
std::string duplicate_field(std::string_view name);
std::string missing_field(std::string_view name);

}  // namespace talvenor::bridge
