/*
 * Turns emit targets into JSON and back, and decides which listeners an emission reaches. Both
 * directions of the conversion go through kind_names, whose order must match the Kind enumerators,
 * since a kind's number is its index there.
 */
#include "commands/events/emit_target.hpp"

#include <algorithm>
#include <array>

#include "bridge/json/json_text.hpp"
#include "bridge/json/json_value_errors.hpp"
#include "bridge/text/label_text.hpp"

namespace talvenor::commands {
namespace {

using Kind = EmitTarget::Kind;

// Indexed by the kind's number.
constexpr std::array<std::string_view, 6> kind_names = {"Any",    "AnyLabel", "App",
                                                        "Window", "Webview",  "WebviewWindow"};

std::string_view name_of(Kind kind) { return kind_names[static_cast<std::size_t>(kind)]; }

}  // namespace

std::string to_json_text(const EmitTarget& target) {
  std::string text = "{\"kind\":\"";
  text += name_of(target.kind);
  text += '"';
  if (target.labelled()) {
    text += ",\"label\":";
    // The label is serialised as a JSON string so that quotes or backslashes in it are escaped;
    // the kind names need no escaping.
    text += bridge::to_json_text(target.label);
  }
  text += '}';
  return text;
}

std::expected<EmitTarget, std::string> emit_target_from_json(const nlohmann::json& value) {
  if (!value.is_object())
    return std::unexpected(bridge::invalid_type(value, "internally tagged enum EmitTarget"));
  const auto kind_member = value.find("kind");
  if (kind_member == value.end()) return std::unexpected(bridge::missing_field("kind"));
  if (!kind_member->is_string())
    return std::unexpected(bridge::invalid_type(*kind_member, "variant identifier"));
  const auto& kind_name = kind_member->get_ref<const std::string&>();
  // The match is exact, case included: "Window" is found at index 3, which is Kind::window, while
  // "window" is an unknown variant.
  const auto found = std::ranges::find(kind_names, kind_name);
  if (found == kind_names.end()) return std::unexpected(bridge::unknown_variant(kind_name, kind_names));

  EmitTarget target{static_cast<Kind>(found - kind_names.begin()), {}};
  // Any and App return here, so a "label" sent with them is neither checked nor kept.
  if (!target.labelled()) return target;
  const auto label = value.find("label");
  if (label == value.end()) return std::unexpected(bridge::missing_field("label"));
  if (!label->is_string()) return std::unexpected(bridge::invalid_type(*label, "a string"));
  target.label = label->get<std::string>();
  if (!bridge::is_label_text(target.label)) {
    return std::unexpected(std::string(bridge::invalid_label_text));
  }
  return target;
}

bool reaches(const EmitTarget& emission, const EmitTarget& listener) {
  if (listener.kind == Kind::any || emission.kind == Kind::any) return true;
  if (emission.kind == Kind::app) return listener.kind == Kind::app;
  // Past this line both sides carry a label and the labels are equal, so only the kinds remain to
  // be compared.
  if (listener.kind == Kind::app || listener.label != emission.label) return false;
  switch (emission.kind) {
    case Kind::any_label:
      return true;
    case Kind::window:
    case Kind::webview:
    case Kind::webview_window:
      // An emission to window "main" reaches listeners for window "main" and any label "main", but
      // not those for webview "main" or webview window "main".
      return listener.kind == Kind::any_label || listener.kind == emission.kind;
    // Both kinds were answered above; they are listed so that the switch names every enumerator.
    case Kind::any:
    case Kind::app:
      break;
  }
  return false;
}

}  // namespace talvenor::commands
