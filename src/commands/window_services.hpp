#pragma once

#include <string_view>

#include "commands/resource_tables.hpp"
#include "commands/window_control.hpp"
#include "commands/window_registry.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::commands {

inline constexpr std::string_view window_not_found_text = "window not found";
inline constexpr std::string_view webview_not_found_text = "webview not found";

// What the window and web view families work with.
struct WindowServices {
  platform::ShellRuntime& runtime;
  ResourceTables& resources;
  const WindowRegistry& registry;
  WindowControl& control;
};

}  // namespace talvenor::commands
