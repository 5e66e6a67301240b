/*
 * Gives each thread its own flag, false until a DispatchScope opens there.
 */
#include "commands/dispatch_scope.hpp"

namespace talvenor::commands {

thread_local bool DispatchScope::active_ = false;

}  // namespace talvenor::commands
