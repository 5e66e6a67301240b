#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bridge/routing/argument_decoder.hpp"
#include "platform/window_values.hpp"

namespace talvenor::commands {

// Window background effects: "effects" (names of effects), optional "state",
// "radius", "color" and "interactive". This desktop draws none of them; the
// argument is read so that a malformed one is still refused.
struct EffectsSpec {
  std::vector<std::string> effects;
  std::optional<std::string> state;
  std::optional<double> radius;
  std::optional<platform::Colour> colour;
  std::optional<bool> interactive;
  friend bool operator==(const EffectsSpec&, const EffectsSpec&) = default;
};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::EffectsSpec> {
  static std::expected<commands::EffectsSpec, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
