/*
 * Builds the texts that explain why a JSON value was turned down. Two functions word the variable
 * parts: describe_json_value says what was found, and name_alternatives says what would have been
 * accepted. The functions after them join those parts to a fixed opening and return a new string.
 * No state is kept between calls.
 */
#include "bridge/json/json_value_errors.hpp"

namespace talvenor::bridge {
namespace {

void append_quoted(std::string& text, std::string_view name) {
  text += '`';
  text += name;
  text += '`';
}

}  // namespace

std::string name_alternatives(std::span<const std::string_view> names) {
  // With no names to offer, unknown_field and unknown_variant end in "expected nothing".
  if (names.empty()) return "nothing";
  std::string text;
  if (names.size() > 2) text = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator depends on the total, not on the position: two names get " or " at i = 1,
    // three get ", " at i = 1 and again at i = 2.
    if (i > 0) text += names.size() == 2 ? " or " : ", ";
    append_quoted(text, names[i]);
  }
  return text;
}

std::string describe_json_value(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // The parser stores 5 as unsigned and -5 as signed, so both kinds must be listed to read as
    // "integer".
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
      // dump already adds the double quotes and escapes, so no backquotes are added. The replace
      // handler matters because the default one throws on invalid UTF-8.
      return "string " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    case nlohmann::json::value_t::array:
      return "sequence";
    case nlohmann::json::value_t::object:
      return "map";
    case nlohmann::json::value_t::binary:
      return "byte array";
    // A discarded value holds nothing to describe and falls through to the final return.
    case nlohmann::json::value_t::discarded:
      break;
  }
  return "nothing";
}

std::string invalid_type(const nlohmann::json& value, std::string_view expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

std::string invalid_value(const nlohmann::json& value, std::string_view expected) {
  return "invalid value: " + describe_json_value(value) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string unknown_field(std::string_view name, std::span<const std::string_view> expected) {
  return "unknown field `" + std::string(name) + "`, expected " + name_alternatives(expected);
}

std::string unknown_variant(std::string_view name, std::span<const std::string_view> expected) {
  return "unknown variant `" + std::string(name) + "`, expected " + name_alternatives(expected);
}

std::string duplicate_field(std::string_view name) { return "duplicate field `" + std::string(name) + "`"; }

std::string missing_field(std::string_view name) { return "missing field `" + std::string(name) + "`"; }

}  // namespace talvenor::bridge
