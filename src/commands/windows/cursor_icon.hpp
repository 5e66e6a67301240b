#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/json/argument_traits.hpp"

namespace talvenor::commands {

// A cursor a page asks for by name ("notAllowed", or "NotAllowed"), as the
// CSS cursor name the desktop knows it by ("not-allowed").
struct CursorIcon {
  std::string_view css_name;
  friend bool operator==(const CursorIcon&, const CursorIcon&) = default;
};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::CursorIcon> {
  static std::expected<commands::CursorIcon, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
