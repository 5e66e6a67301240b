#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "commands/command_table_family.hpp"
#include "commands/resources/resource_table_registry.hpp"
#include "commands/windows/window_registry.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::commands {

// What the application tells about itself.
struct AppFacts {
  std::string name{};
  std::string version{};
  std::string identifier{};
  std::string shell_version{};
  // The default window icon, RGBA; empty when there is none.
  std::span<const std::uint8_t> icon_rgba = {};
  std::uint32_t icon_width = 0;
  std::uint32_t icon_height = 0;
};

struct AppServices {
  AppFacts facts;
  platform::ShellRuntime& runtime;
  ResourceTableRegistry& resources;
  // The application's open windows.
  const WindowRegistry& registry;
};

// The "app" commands: the application's identity, and acts on the whole
// application (its windows' look and visibility, its data stores, its exit).
CommandTableFamily::Table app_commands(AppServices services);

}  // namespace talvenor::commands
