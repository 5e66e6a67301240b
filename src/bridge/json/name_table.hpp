#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_value_errors.hpp"

namespace talvenor::bridge {

// A fixed vocabulary read from JSON texts: each name stands for one value,
// looked up by exact name.
template <class Value, std::size_t N>
using NameTable = std::array<std::pair<std::string_view, Value>, N>;

template <class Value, std::size_t N>
constexpr std::array<std::string_view, N> names_of(const NameTable<Value, N>& table) {
  std::array<std::string_view, N> names{};
  std::ranges::transform(table, names.begin(), [](const auto& entry) { return entry.first; });
  return names;
}

// The value a name stands for, if the table has it.
template <class Value, std::size_t N>
constexpr std::optional<Value> find_name(std::string_view name, const NameTable<Value, N>& table) {
  for (const auto& [entry_name, value] : table) {
    if (entry_name == name) return value;
  }
  return std::nullopt;
}

// The name of a value; empty when the table lacks it.
template <class Value, std::size_t N>
constexpr std::string_view name_of(const Value& value, const NameTable<Value, N>& table) {
  for (const auto& [entry_name, entry] : table) {
    if (entry == value) return entry_name;
  }
  return {};
}

// Where a JSON text stands among `names`; anything else is refused as
// "invalid type: ..., expected `a` or `b`" or "unknown variant `c`, ...".
template <std::size_t N>
std::expected<std::size_t, std::string> read_name_index(const nlohmann::json& value,
                                                        const std::array<std::string_view, N>& names) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, name_alternatives(names)));
  const auto& name = value.get_ref<const std::string&>();
  const auto found = std::ranges::find(names, name);
  if (found == names.end()) return std::unexpected(unknown_variant(name, names));
  return static_cast<std::size_t>(found - names.begin());
}

// A JSON text naming one of the table's values.
template <class Value, std::size_t N>
std::expected<Value, std::string> read_name(const nlohmann::json& value, const NameTable<Value, N>& table) {
  return transform(read_name_index(value, names_of(table)),
                   [&table](std::size_t index) { return table[index].second; });
}

// A JSON text that is one of `names`, as given.
template <std::size_t N>
std::expected<std::string, std::string> read_listed_name(const nlohmann::json& value,
                                                         const std::array<std::string_view, N>& names) {
  return transform(read_name_index(value, names),
                   [&names](std::size_t index) { return std::string(names[index]); });
}

}  // namespace talvenor::bridge
