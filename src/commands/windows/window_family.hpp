#pragma once

#include "commands/command_table_family.hpp"
#include "commands/windows/window_services.hpp"

namespace talvenor::commands {

// The "window" commands: queries and changes of native windows, addressed by
// label ("label" missing, null or empty: the calling web view's window).
// Sizes and positions travel in physical pixels or, where a SizeSpec or
// PositionSpec says so, logical ones; the native side works in logical ones.
CommandTableFamily::Table window_commands(WindowServices services);

}  // namespace talvenor::commands
