#pragma once

#include "commands/command_table_family.hpp"
#include "commands/events/event_bus.hpp"

namespace talvenor::commands {

// The "event" commands: listen, unlisten, emit and emit_to, on the bus.
CommandTableFamily::Table event_commands(EventBus& bus);

}  // namespace talvenor::commands
