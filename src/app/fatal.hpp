#pragma once

#include <string_view>

namespace talvenor::app {

inline constexpr std::string_view launch_error_prefix = "erreur au lancement de Talvenor: ";
inline constexpr std::string_view setup_error_prefix = "Failed to setup app: ";
inline constexpr std::string_view config_thread_error = "unable to create thread with 8MiB stack";

// Writes one diagnostic line to standard error and aborts: start-up failures
// are not recoverable.
[[noreturn]] void fatal(std::string_view message);

}  // namespace talvenor::app
