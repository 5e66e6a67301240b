#pragma once

#include <array>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/routing/command_family.hpp"
#include "bridge/routing/task_pool.hpp"
#include "commands/app/app_family.hpp"
#include "commands/command_table_family.hpp"
#include "commands/events/event_bus.hpp"
#include "commands/paths/path_family.hpp"
#include "commands/resources/resource_table_registry.hpp"
#include "commands/windows/window_services.hpp"

namespace talvenor::commands {

// The core command families in the order they are registered.
inline constexpr std::array<std::string_view, 8> core_family_names = {
    "path", "event", "window", "webview", "app", "resources", "image", "menu"};

// What the core families work with.
struct CoreServices {
  EventBus& events;
  bridge::TaskSpawner& tasks;
  ResourceTableRegistry& resources;
  PathServices path;
  AppServices app;
  // The window and web view families share them.
  WindowServices windows;
  // The menu commands live with the menu model, above this layer.
  CommandTableFamily::Table menu_commands = {};
};

std::expected<std::vector<std::shared_ptr<bridge::CommandFamily>>, std::string> make_core_families(
    CoreServices services);

}  // namespace talvenor::commands
