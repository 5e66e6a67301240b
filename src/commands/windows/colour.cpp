#include "commands/windows/colour.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <tuple>

#include "bridge/json/json_record.hpp"
#include "bridge/json/json_value_errors.hpp"

namespace talvenor::commands {
namespace {

using bridge::invalid_length;
using bridge::invalid_type;
using bridge::invalid_value;

constexpr std::string_view colour_forms =
    "a colour: a hex text, an array of 3 or 4 numbers, or an object with red, green, blue and alpha";
constexpr std::string_view component_range = "a colour component from 0 to 255";

std::optional<std::uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

std::expected<std::uint8_t, std::string> read_component(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number <= 255) return static_cast<std::uint8_t>(number);
    return std::unexpected(invalid_value(value, component_range));
  }
  if (value.is_number_integer()) {
    const auto number = value.get<std::int64_t>();
    if (number >= 0 && number <= 255) return static_cast<std::uint8_t>(number);
    return std::unexpected(invalid_value(value, component_range));
  }
  return std::unexpected(invalid_type(value, component_range));
}

std::expected<platform::Colour, std::string> read_components(const nlohmann::json& values) {
  std::array<std::uint8_t, 4> parts = {0, 0, 0, 255};
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto part = read_component(values[i]);
    if (!part) return std::unexpected(part.error());
    parts[i] = *part;
  }
  return platform::Colour{.red = parts[0], .green = parts[1], .blue = parts[2], .alpha = parts[3]};
}

// {"red", "green", "blue", "alpha"}, all four and nothing else.
constexpr auto component_fields = std::tuple{
    bridge::required("red", &platform::Colour::red, read_component),
    bridge::required("green", &platform::Colour::green, read_component),
    bridge::required("blue", &platform::Colour::blue, read_component),
    bridge::required("alpha", &platform::Colour::alpha, read_component),
};

}  // namespace

std::expected<platform::Colour, std::string> parse_hex_colour(std::string_view text) {
  std::string_view digits = text;
  if (digits.starts_with('#')) digits.remove_prefix(1);
  if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) {
    return std::unexpected(std::string(hex_colour_length_error));
  }
  std::array<std::uint8_t, 8> nibbles{};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const auto nibble = hex_digit(digits[i]);
    if (!nibble) {
      return std::unexpected("Invalid hex color `" + std::string(text) + "`, digits must be 0-9, a-f or A-F");
    }
    nibbles[i] = *nibble;
  }
  const auto byte = [&](std::size_t high, std::size_t low) {
    return static_cast<std::uint8_t>(nibbles[high] << 4 | nibbles[low]);
  };
  if (digits.size() == 3) {
    return platform::Colour{.red = byte(0, 0), .green = byte(1, 1), .blue = byte(2, 2), .alpha = 255};
  }
  return platform::Colour{.red = byte(0, 1),
                          .green = byte(2, 3),
                          .blue = byte(4, 5),
                          .alpha = digits.size() == 8 ? byte(6, 7) : std::uint8_t{255}};
}

std::expected<platform::Colour, std::string> read_colour(const nlohmann::json& value) {
  if (value.is_string()) return parse_hex_colour(value.get_ref<const std::string&>());
  if (value.is_array()) {
    if (value.size() != 3 && value.size() != 4) {
      return std::unexpected(invalid_length(value.size(), "an array of 3 or 4 colour components"));
    }
    return read_components(value);
  }
  if (value.is_object()) {
    return bridge::read_record<platform::Colour>(value, component_fields,
                                                 {.expected = colour_forms, .closed = true});
  }
  return std::unexpected(invalid_type(value, colour_forms));
}

}  // namespace talvenor::commands
