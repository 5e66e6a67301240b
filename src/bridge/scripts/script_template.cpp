#include "bridge/scripts/script_template.hpp"

#include <algorithm>
#include <optional>

namespace talvenor::bridge {
namespace {

constexpr std::string_view template_prefix = "__TEMPLATE_";
constexpr std::string_view raw_prefix = "__RAW_";
constexpr std::string_view placeholder_suffix = "__";

enum class PlaceholderKind { template_value, raw_text };

struct Placeholder {
  PlaceholderKind kind;
  std::string_view name;
};

// Placeholders stand where script identifiers stand, so the text is read as
// runs of identifier characters and only whole runs can be placeholders.
bool is_identifier_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

std::optional<Placeholder> as_placeholder(std::string_view word) {
  for (const auto& [prefix, kind] : {std::pair{template_prefix, PlaceholderKind::template_value},
                                     std::pair{raw_prefix, PlaceholderKind::raw_text}}) {
    if (word.size() > prefix.size() + placeholder_suffix.size() && word.starts_with(prefix) &&
        word.ends_with(placeholder_suffix)) {
      return Placeholder{kind,
                         word.substr(prefix.size(), word.size() - prefix.size() - placeholder_suffix.size())};
    }
  }
  return std::nullopt;
}

// Calls `on_text` for the stretches between placeholders and `on_placeholder`
// for each placeholder, in order; stops at the first error either returns.
template <typename OnText, typename OnPlaceholder>
std::expected<void, std::string> walk(std::string_view text, OnText on_text, OnPlaceholder on_placeholder) {
  std::size_t copied = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    if (!is_identifier_char(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && is_identifier_char(text[end])) ++end;
    const std::string_view word = text.substr(at, end - at);
    if (const auto placeholder = as_placeholder(word)) {
      on_text(text.substr(copied, at - copied));
      if (auto done = on_placeholder(word, *placeholder); !done) return done;
      copied = end;
    }
    at = end;
  }
  on_text(text.substr(copied));
  return {};
}

template <typename Value>
const Value* find_value(const std::vector<std::pair<std::string, Value>>& values, std::string_view name) {
  const auto found =
      std::ranges::find(values, name, [](const auto& entry) -> std::string_view { return entry.first; });
  return found == values.end() ? nullptr : &found->second;
}

}  // namespace

std::expected<std::string, std::string> template_expression(const nlohmann::json& value) {
  std::string json_text;
  try {
    json_text = value.dump();
  } catch (const nlohmann::json::exception& error) {
    return std::unexpected(std::string("page script value cannot be written as JSON: ") + error.what());
  }
  std::string expression = "JSON.parse('";
  expression.reserve(expression.size() + json_text.size() + 2);
  for (const char c : json_text) {
    if (c == '\\' || c == '\'') expression += '\\';
    expression += c;
  }
  expression += "')";
  return expression;
}

std::expected<std::string, std::string> render_script(std::string_view text, const ScriptValues& values) {
  std::string rendered;
  rendered.reserve(text.size());
  auto done = walk(
      text, [&](std::string_view stretch) { rendered += stretch; },
      [&](std::string_view written, const Placeholder& placeholder) -> std::expected<void, std::string> {
        const auto missing = [&] {
          return std::unexpected("page script placeholder " + std::string(written) + " has no value");
        };
        if (placeholder.kind == PlaceholderKind::raw_text) {
          const auto* raw = find_value(values.raws, placeholder.name);
          if (raw == nullptr) return missing();
          rendered += *raw;
          return {};
        }
        const auto* value = find_value(values.templates, placeholder.name);
        if (value == nullptr) return missing();
        auto expression = template_expression(*value);
        if (!expression) return std::unexpected(std::move(expression).error());
        rendered += *expression;
        return {};
      });
  if (!done) return std::unexpected(std::move(done).error());
  return rendered;
}

std::vector<std::string> script_placeholders(std::string_view text) {
  std::vector<std::string> found;
  (void)walk(
      text, [](std::string_view) {},
      [&](std::string_view written, const Placeholder&) -> std::expected<void, std::string> {
        if (std::ranges::find(found, written) == found.end()) found.emplace_back(written);
        return {};
      });
  return found;
}

}  // namespace talvenor::bridge
