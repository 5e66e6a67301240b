#pragma once

#include <cstdint>
#include <expected>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bridge/json/json_value_errors.hpp"

namespace talvenor::bridge {

// How a value of one type is read from JSON: a command's argument, a member of
// a record, an element of a list. Specialise it for a type of your own; decode
// returns the value or the decoder's message (for example "invalid type: null,
// expected a string").
template <class T, class = void>
struct ArgumentTraits;

template <>
struct ArgumentTraits<nlohmann::json> {
  static std::expected<nlohmann::json, std::string> decode(const nlohmann::json& value) { return value; }
};

template <>
struct ArgumentTraits<std::string> {
  static std::expected<std::string, std::string> decode(const nlohmann::json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
    return value.get<std::string>();
  }
};

template <>
struct ArgumentTraits<bool> {
  static std::expected<bool, std::string> decode(const nlohmann::json& value) {
    if (!value.is_boolean()) return std::unexpected(invalid_type(value, "a boolean"));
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
      return std::unexpected(invalid_value(value, expected_name()));
    }
    if (value.is_number_integer()) {
      const auto n = value.get<std::int64_t>();
      if (std::in_range<T>(n)) return static_cast<T>(n);
      return std::unexpected(invalid_value(value, expected_name()));
    }
    return std::unexpected(invalid_type(value, expected_name()));
  }
};

template <class T>
struct ArgumentTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static std::expected<T, std::string> decode(const nlohmann::json& value) {
    if (!value.is_number())
      return std::unexpected(invalid_type(value, std::is_same_v<T, float> ? "f32" : "f64"));
    return value.get<T>();
  }
};

template <class T>
struct ArgumentTraits<std::vector<T>> {
  static std::expected<std::vector<T>, std::string> decode(const nlohmann::json& value) {
    if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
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

// Null is absent; anything else is read as T.
template <class T>
struct ArgumentTraits<std::optional<T>> {
  static std::expected<std::optional<T>, std::string> decode(const nlohmann::json& value) {
    if (value.is_null()) return std::optional<T>{};
    auto decoded = ArgumentTraits<T>::decode(value);
    if (!decoded) return std::unexpected(std::move(decoded.error()));
    return std::optional<T>(std::move(*decoded));
  }
};

}  // namespace talvenor::bridge
