#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvenor::bridge {

// The values a page script is rendered with, by placeholder name: "__TEMPLATE_<name>__" becomes a script
// expression yielding the JSON value, "__RAW_<name>__" becomes the given script text, unchanged.
struct ScriptValues {
  std::vector<std::pair<std::string, nlohmann::json>> templates{};
  std::vector<std::pair<std::string, std::string>> raws{};
};

// The script expression that yields `value`: "JSON.parse('" + its JSON text with every backslash and single
// quote escaped + "')". Fails when the value holds text that is not UTF-8.
std::expected<std::string, std::string> template_expression(const nlohmann::json& value);

// Replaces every placeholder of `text` in one pass. Inserted text is never scanned again, so a value that
// looks like a placeholder is kept as it is. A placeholder without a value fails, naming it; values that
// `text` does not use are ignored.
std::expected<std::string, std::string> render_script(std::string_view text, const ScriptValues& values);

// The placeholders of `text` as written ("__TEMPLATE_os_name__"), each once, in order of first appearance.
std::vector<std::string> script_placeholders(std::string_view text);

}  // namespace talvenor::bridge
