#pragma once

#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "bridge/command_family.hpp"

namespace talvenor::commands {

// The core command families in the order they are registered: path, event,
// window, webview, app, resources, image, menu.
std::expected<std::vector<std::shared_ptr<bridge::CommandFamily>>, std::string> make_core_families();

}  // namespace talvenor::commands
