#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/json/argument_traits.hpp"
#include "platform/window_values.hpp"

namespace talvenor::commands {

inline constexpr std::string_view hex_colour_length_error =
    "Invalid hex color length, must be either 3, 6 or 8, for example: #fff, #ffffff, or #ffffffff";

// "#rgb", "#rrggbb" or "#rrggbbaa" (the "#" may be left out); three digits stand
// for doubled ones ("#fa0" is "#ffaa00"), and alpha is 255 unless given.
std::expected<platform::Colour, std::string> parse_hex_colour(std::string_view text);

// A colour in any of its JSON forms: a hex text, an array [red, green, blue] or
// [red, green, blue, alpha], or an object with the members "red", "green",
// "blue" and "alpha". Components are integers from 0 to 255.
std::expected<platform::Colour, std::string> read_colour(const nlohmann::json& value);

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<platform::Colour> {
  static std::expected<platform::Colour, std::string> decode(const nlohmann::json& value) {
    return commands::read_colour(value);
  }
};

}  // namespace talvenor::bridge
