#include "commands/windows/effects_spec.hpp"

#include <algorithm>
#include <array>

#include "commands/windows/colour.hpp"

namespace talvenor::commands {
namespace {

constexpr std::array<std::string_view, 27> effect_names = {
    "appearanceBased",
    "light",
    "dark",
    "mediumLight",
    "ultraDark",
    "titlebar",
    "selection",
    "menu",
    "popover",
    "sidebar",
    "headerView",
    "sheet",
    "windowBackground",
    "hudWindow",
    "fullScreenUI",
    "tooltip",
    "contentBackground",
    "underWindowBackground",
    "underPageBackground",
    "mica",
    "micaDark",
    "micaLight",
    "tabbed",
    "tabbedDark",
    "tabbedLight",
    "blur",
    "acrylic",
};

constexpr std::array<std::string_view, 3> state_names = {"followsWindowActiveState", "active", "inactive"};

template <std::size_t N>
std::expected<std::string, std::string> read_listed(const nlohmann::json& value,
                                                    const std::array<std::string_view, N>& names) {
  if (!value.is_string())
    return std::unexpected(bridge::invalid_type(value, bridge::name_alternatives(names)));
  const auto& name = value.get_ref<const std::string&>();
  if (std::ranges::find(names, name) == names.end())
    return std::unexpected(bridge::unknown_variant(name, names));
  return name;
}

// A member that may be missing or null.
template <class T>
std::expected<std::optional<T>, std::string> optional_member(const nlohmann::json& record,
                                                             std::string_view name) {
  const auto found = record.find(name);
  if (found == record.end() || found->is_null()) return std::optional<T>{};
  auto read = bridge::ArgumentTraits<T>::decode(*found);
  if (!read) return std::unexpected(read.error());
  return std::optional<T>(std::move(*read));
}

}  // namespace
}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::EffectsSpec, std::string> ArgumentTraits<commands::EffectsSpec>::decode(
    const nlohmann::json& value) {
  using commands::optional_member;
  if (!value.is_object()) return std::unexpected(invalid_type(value, "struct Effects"));
  commands::EffectsSpec decoded;
  const auto effects = value.find("effects");
  if (effects == value.end()) return std::unexpected(missing_field("effects"));
  if (!effects->is_array()) return std::unexpected(invalid_type(*effects, "a sequence"));
  for (const auto& effect : *effects) {
    auto name = commands::read_listed(effect, commands::effect_names);
    if (!name) return std::unexpected(name.error());
    decoded.effects.push_back(std::move(*name));
  }
  if (const auto state = value.find("state"); state != value.end() && !state->is_null()) {
    auto name = commands::read_listed(*state, commands::state_names);
    if (!name) return std::unexpected(name.error());
    decoded.state = std::move(*name);
  }
  auto radius = optional_member<double>(value, "radius");
  if (!radius) return std::unexpected(radius.error());
  decoded.radius = *radius;
  auto colour = optional_member<platform::Colour>(value, "color");
  if (!colour) return std::unexpected(colour.error());
  decoded.colour = *colour;
  auto interactive = optional_member<bool>(value, "interactive");
  if (!interactive) return std::unexpected(interactive.error());
  decoded.interactive = *interactive;
  return decoded;
}

}  // namespace talvenor::bridge
