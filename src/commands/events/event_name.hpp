#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/json/argument_traits.hpp"

namespace talvenor::commands {

// An event name as a command argument: letters, numbers, "-", "/", ":", "_".
struct EventName {
  std::string text;
  friend bool operator==(const EventName&, const EventName&) = default;
};

// The detail of a refused event name in a command's arguments.
inline constexpr std::string_view invalid_event_name_detail =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

bool is_valid_event_name(std::string_view name);

// For names handed to the native emit operations.
std::expected<void, std::string> check_event_name(std::string_view name);

}  // namespace talvenor::commands

template <>
struct talvenor::bridge::ArgumentTraits<talvenor::commands::EventName> {
  static std::expected<commands::EventName, std::string> decode(const nlohmann::json& value) {
    if (!value.is_string()) return std::unexpected(bridge::invalid_type(value, "a string"));
    auto name = value.get<std::string>();
    if (!commands::is_valid_event_name(name)) {
      return std::unexpected(std::string(commands::invalid_event_name_detail));
    }
    return commands::EventName{std::move(name)};
  }
};
