#pragma once

#include <array>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/command_family.hpp"
#include "bridge/task_pool.hpp"
#include "commands/event_bus.hpp"

namespace talvenor::commands {

// The core command families in the order they are registered.
inline constexpr std::array<std::string_view, 8> core_family_names = {"path", "event",     "window", "webview",
                                                                      "app",  "resources", "image",  "menu"};

// What the core families work with.
struct CoreServices {
  EventBus& events;
  bridge::TaskSpawner& tasks;
};

std::expected<std::vector<std::shared_ptr<bridge::CommandFamily>>, std::string> make_core_families(
    const CoreServices& services);

}  // namespace talvenor::commands
