#pragma once

#include "app/config/window_options.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::app {

// The native window's part of WindowOptions. A minimum or maximum size applies
// only when both its width and its height are given; a position only when both
// x and y are.
platform::WindowSpec window_spec_from_options(const WindowOptions& options);

}  // namespace talvenor::app
