#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/json/argument_traits.hpp"
#include "presentation/menus/menu_bar_host.hpp"

// Where "popup" opens a menu, as page script gives it:
// {"Logical": {"x", "y"}} or {"Physical": {"x", "y"}}.
template <>
struct talvenor::bridge::ArgumentTraits<talvenor::presentation::PopupPosition> {
  static std::expected<presentation::PopupPosition, std::string> decode(const nlohmann::json& value);
};
