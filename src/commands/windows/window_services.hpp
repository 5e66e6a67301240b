#pragma once

#include <string_view>

#include "commands/resources/resource_table_registry.hpp"
#include "commands/windows/window_control.hpp"
#include "commands/windows/window_registry.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::commands {

inline constexpr std::string_view window_not_found_text = "window not found";
inline constexpr std::string_view webview_not_found_text = "webview not found";

// What the window and web view families work with.
struct WindowServices {
  platform::ShellRuntime& runtime;
  ResourceTableRegistry& resources;
  const WindowRegistry& registry;
  WindowControl& control;
};

}  // namespace talvenor::commands
