#include "commands/windows/effects_spec.hpp"

#include <array>

#include "bridge/json/json_value_errors.hpp"
#include "bridge/json/name_table.hpp"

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

}  // namespace

std::expected<std::vector<std::string>, std::string> EffectsSpec::read_effects(const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(bridge::invalid_type(value, "a sequence"));
  std::vector<std::string> names;
  for (const auto& effect : value) {
    auto name = bridge::read_listed_name(effect, effect_names);
    if (!name) return std::unexpected(std::move(name).error());
    names.push_back(std::move(*name));
  }
  return names;
}

std::expected<std::string, std::string> EffectsSpec::read_state(const nlohmann::json& value) {
  return bridge::read_listed_name(value, state_names);
}

}  // namespace talvenor::commands
