#pragma once

#include <cassert>

#include "platform/shell_runtime.hpp"

namespace talvenor::platform {

// Main-thread-only work states its rule with this. Debug and sanitizer builds
// check it; release builds compile it away.
inline void expect_main_thread([[maybe_unused]] const ShellRuntime& runtime) {
  assert(runtime.on_main_thread() && "a main-thread-only operation ran on another thread");
}

}  // namespace talvenor::platform
