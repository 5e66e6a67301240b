#pragma once

#include <cstdint>
#include <expected>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/json/json_value_errors.hpp"
#include "bridge/callbacks/callback_id.hpp"
#include "bridge/transport/invoke_message.hpp"

namespace talvenor::bridge {

// How one argument type is read from its JSON value. Specialise it for a
// command's own types; decode returns the value or the decoder's message
// (for example "invalid type: null, expected a string").
template <class T, class = void>
struct ArgumentTraits;

// Reads a command's named arguments from the call body, a JSON object whose
// members are named in camelCase. Each failure comes back as the full
// "invalid args `NAME` for command `COMMAND`: DETAIL" text.
class ArgumentDecoder {
 public:
  ArgumentDecoder(std::string_view command, const InvokeBody& body) : command_(command), body_(&body) {}

  template <class T>
  std::expected<T, std::string> required(std::string_view key) const {
    auto value = member(key);
    if (!value) return std::unexpected(std::move(value.error()));
    if (*value == nullptr)
      return std::unexpected(invalid_args(
          key, "command " + std::string(command_) + " missing required key " + std::string(key)));
    return decode<T>(key, **value);
  }

  // Absent when the member is missing or null.
  template <class T>
  std::expected<std::optional<T>, std::string> optional(std::string_view key) const {
    auto value = member(key);
    if (!value) return std::unexpected(std::move(value.error()));
    if (*value == nullptr || (*value)->is_null()) return std::optional<T>{};
    auto decoded = decode<T>(key, **value);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    return std::optional<T>(std::move(*decoded));
  }

  std::string_view command() const { return command_; }

 private:
  // The member, nullptr when missing, or the failure text.
  std::expected<const nlohmann::json*, std::string> member(std::string_view key) const;
  std::string invalid_args(std::string_view key, std::string_view detail) const;

  template <class T>
  std::expected<T, std::string> decode(std::string_view key, const nlohmann::json& value) const {
    auto decoded = ArgumentTraits<T>::decode(value);
    if (!decoded) return std::unexpected(invalid_args(key, decoded.error()));
    return decoded;
  }

  std::string_view command_;
  const InvokeBody* body_;
};

// "invalid args `ARGUMENT` for command `COMMAND`: DETAIL"
std::string invalid_args_text(std::string_view argument, std::string_view command, std::string_view detail);
// For a command that needs shared state the shell does not hold.
std::string state_not_managed_text(std::string_view argument, std::string_view command);

// "__CHANNEL__:" followed by an unsigned 32-bit decimal id.
std::expected<ChannelId, std::string> parse_channel_value(std::string_view text);

template <>
struct ArgumentTraits<nlohmann::json> {
  static std::expected<nlohmann::json, std::string> decode(const nlohmann::json& value) { return value; }
};

template <>
struct ArgumentTraits<std::string> {
  static std::expected<std::string, std::string> decode(const nlohmann::json& value) {
    if (!value.is_string()) return std::unexpected(bridge::invalid_type(value, "a string"));
    return value.get<std::string>();
  }
};

template <>
struct ArgumentTraits<bool> {
  static std::expected<bool, std::string> decode(const nlohmann::json& value) {
    if (!value.is_boolean()) return std::unexpected(bridge::invalid_type(value, "a boolean"));
    return value.get<bool>();
  }
};

template <class T>
struct ArgumentTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static std::string expected_name() {
    std::string name(1, std::is_signed_v<T> ? 'i' : 'u');
    name += std::to_string(std::numeric_limits<T>::digits + std::is_signed_v<T>);
    return name;
  }
  static std::expected<T, std::string> decode(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
      const auto n = value.get<std::uint64_t>();
      if (std::in_range<T>(n)) return static_cast<T>(n);
      return std::unexpected(bridge::invalid_value(value, expected_name()));
    }
    if (value.is_number_integer()) {
      const auto n = value.get<std::int64_t>();
      if (std::in_range<T>(n)) return static_cast<T>(n);
      return std::unexpected(bridge::invalid_value(value, expected_name()));
    }
    return std::unexpected(bridge::invalid_type(value, expected_name()));
  }
};

template <class T>
struct ArgumentTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::expected<T, std::string> decode(const nlohmann::json& value) {
    if (!value.is_number())
      return std::unexpected(bridge::invalid_type(value, std::is_same_v<T, float> ? "f32" : "f64"));
    return value.get<T>();
  }
};

template <class T>
struct ArgumentTraits<std::vector<T>> {
  static std::expected<std::vector<T>, std::string> decode(const nlohmann::json& value) {
    if (!value.is_array()) return std::unexpected(bridge::invalid_type(value, "a sequence"));
    std::vector<T> items;
    items.reserve(value.size());
    for (const auto& item : value) {
      auto decoded = ArgumentTraits<T>::decode(item);
      if (!decoded) return std::unexpected(std::move(decoded.error()));
      items.push_back(std::move(*decoded));
    }
    return items;
  }
};

template <class T>
struct ArgumentTraits<std::optional<T>> {
  static std::expected<std::optional<T>, std::string> decode(const nlohmann::json& value) {
    if (value.is_null()) return std::optional<T>{};
    auto decoded = ArgumentTraits<T>::decode(value);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    return std::optional<T>(std::move(*decoded));
  }
};

template <>
struct ArgumentTraits<ChannelId> {
  static std::expected<ChannelId, std::string> decode(const nlohmann::json& value) {
    if (!value.is_string()) return std::unexpected(bridge::invalid_type(value, "a string"));
    return parse_channel_value(value.get_ref<const std::string&>());
  }
};

}  // namespace talvenor::bridge
