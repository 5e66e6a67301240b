#pragma once

#include "commands/command_table_family.hpp"
#include "commands/resource_tables.hpp"

namespace talvenor::commands {

// The "resources" commands: "close" lets go of an object held for the page.
CommandTableFamily::Table resources_commands(ResourceTables& resources);

}  // namespace talvenor::commands
