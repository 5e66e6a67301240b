/*
 * Builds the script text that hands values to page functions: a JSON document or bytes become an
 * expression, and callback_script wraps an expression in the call that delivers it.
 */
#include "bridge/callbacks/callback_script.hpp"

#include <charconv>

#include "bridge/json/json_reader.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {

std::expected<std::string, std::string> json_to_script_expression(std::string_view json_text) {
  return json_to_script_expression(json_text, json_parse_form_limit);
}

std::expected<std::string, std::string> json_to_script_expression(std::string_view json_text,
                                                                  std::size_t parse_form_limit) {
  if (!nlohmann::json::accept(json_text)) {
    // Read again only to get the error text; the fixed text stands in if this reader finds nothing
    // wrong.
    auto read = read_json(json_text, RepeatedMembers::last_wins);
    return std::unexpected(read ? std::string("invalid JSON text") : std::move(read.error()));
  }
  // Accepted text is never empty, so front() is valid. Scalars, and text that begins with a blank,
  // go in as they are at any length.
  if (json_text.size() <= json_parse_form_threshold ||
      (json_text.front() != '{' && json_text.front() != '[')) {
    return std::string(json_text);
  }
  std::string form = "JSON.parse('";
  form.reserve(json_text.size() + json_text.size() / 8 + 16);
  for (const char c : json_text) {
    switch (c) {
      // The script literal undoes one level of escaping, so "it's" is written as "it\'s" and
      // JSON's own backslashes are doubled to reach the parser intact.
      case '\\':
      case '\'':
        form += '\\';
        form += c;
        break;
      // Line breaks may stand between JSON tokens but not inside a quoted
      // script literal; JSON.parse reads the escaped form as the same blank.
      case '\n':
        form += "\\n";
        break;
      case '\r':
        form += "\\r";
        break;
      default:
        form += c;
    }
  }
  form += "')";
  // Measured after escaping, which can lengthen the text; a form that is too long gives way to the
  // plain literal.
  if (form.size() < parse_form_limit) return form;
  return std::string(json_text);
}

std::string callback_script(CallbackId id, std::string_view expression) {
  std::string script = "window." + std::string(protocol::internals_global) + ".runCallback(";
  script.reserve(script.size() + expression.size() + 16);
  script += std::to_string(id);
  script += ", ";
  script += expression;
  script += ')';
  return script;
}

std::string bytes_to_json_array(std::span<const std::uint8_t> bytes) {
  std::string text;
  // At most three digits and a comma for each byte, plus the brackets.
  text.reserve(bytes.size() * 4 + 2);
  text += '[';
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ',';
    text.append(digits, std::to_chars(digits, digits + sizeof digits, bytes[i]).ptr);
  }
  text += ']';
  return text;
}

}  // namespace talvenor::bridge
