#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/json/json_record.hpp"
#include "commands/windows/colour.hpp"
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

  static std::expected<std::vector<std::string>, std::string> read_effects(const nlohmann::json& value);
  static std::expected<std::string, std::string> read_state(const nlohmann::json& value);

  static constexpr auto fields = std::tuple{
      bridge::required("effects", &EffectsSpec::effects, read_effects),
      bridge::optional("state", &EffectsSpec::state, read_state),
      bridge::optional("radius", &EffectsSpec::radius),
      bridge::optional("color", &EffectsSpec::colour),
      bridge::optional("interactive", &EffectsSpec::interactive),
  };
  static constexpr bridge::RecordForm form{.expected = "struct Effects"};
};

}  // namespace talvenor::commands
