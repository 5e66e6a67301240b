#pragma once

#include "commands/command_table_family.hpp"
#include "commands/resources/resource_table_registry.hpp"

namespace talvenor::commands {

// The "resources" commands: "close" lets go of an object held for the page.
CommandTableFamily::Table resources_commands(ResourceTableRegistry& resources);

}  // namespace talvenor::commands
