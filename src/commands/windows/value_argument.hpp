#pragma once

#include <optional>
#include <tuple>

#include "bridge/json/json_record.hpp"

namespace talvenor::commands {

// The arguments of a setter: one "value" that must be given.
template <class T>
struct ValueArg {
  T value{};
  static constexpr auto fields = std::tuple{bridge::required("value", &ValueArg::value)};
};

// A setter's "value" that may be left out or null.
template <class T>
struct OptionalValueArg {
  std::optional<T> value;
  static constexpr auto fields = std::tuple{bridge::optional("value", &OptionalValueArg::value)};
};

}  // namespace talvenor::commands
