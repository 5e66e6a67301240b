#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/json/argument_traits.hpp"

namespace talvenor::commands {

// Who an emission is for, and whom a listener wants to hear from. The kinds
// are in their wire order; all but any and app carry a label.
struct EmitTarget {
  enum class Kind { any, any_label, app, window, webview, webview_window };

  Kind kind = Kind::any;
  std::string label;

  static EmitTarget any() { return {}; }
  static EmitTarget app() { return {Kind::app, {}}; }
  static EmitTarget any_label(std::string label) { return {Kind::any_label, std::move(label)}; }
  static EmitTarget window(std::string label) { return {Kind::window, std::move(label)}; }
  static EmitTarget webview(std::string label) { return {Kind::webview, std::move(label)}; }
  static EmitTarget webview_window(std::string label) { return {Kind::webview_window, std::move(label)}; }

  bool labelled() const { return kind != Kind::any && kind != Kind::app; }
  friend bool operator==(const EmitTarget&, const EmitTarget&) = default;
};

// {"kind":"Window","label":"main"}, compact, members in that order.
std::string to_json_text(const EmitTarget& target);

// Reads the JSON form; other members are ignored. Fails on a kind outside the
// six (naming them), a missing "kind", or a missing "label" of a labelled kind.
std::expected<EmitTarget, std::string> emit_target_from_json(const nlohmann::json& value);

// Whether an emission addressed to `emission` reaches a listener registered
// with `listener`. A listener for any hears everything; an emission to any
// reaches every listener.
bool reaches(const EmitTarget& emission, const EmitTarget& listener);

}  // namespace talvenor::commands

template <>
struct talvenor::bridge::ArgumentTraits<talvenor::commands::EmitTarget> {
  static std::expected<commands::EmitTarget, std::string> decode(const nlohmann::json& value) {
    return commands::emit_target_from_json(value);
  }
};
