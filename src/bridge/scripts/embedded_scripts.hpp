#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace talvenor::bridge {

// A page script compiled into the program from src/bridge/scripts/<name>.js.
struct EmbeddedScript {
  std::string_view name;
  std::string_view text;
};

std::span<const EmbeddedScript> embedded_scripts();
std::optional<std::string_view> embedded_script(std::string_view name);

}  // namespace talvenor::bridge
