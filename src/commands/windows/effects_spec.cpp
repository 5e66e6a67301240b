#include "commands/windows/effects_spec.hpp"

#include <algorithm>
#include <array>

#include "bridge/json/json_value_errors.hpp"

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

}  // namespace

std::expected<std::vector<std::string>, std::string> EffectsSpec::read_effects(const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(bridge::invalid_type(value, "a sequence"));
  std::vector<std::string> names;
  for (const auto& effect : value) {
    auto name = read_listed(effect, effect_names);
    if (!name) return std::unexpected(std::move(name).error());
    names.push_back(std::move(*name));
  }
  return names;
}

std::expected<std::string, std::string> EffectsSpec::read_state(const nlohmann::json& value) {
  return read_listed(value, state_names);
}

}  // namespace talvenor::commands
