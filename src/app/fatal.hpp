#pragma once

#include <string_view>

namespace talvenor::app {

inline constexpr std::string_view launch_error_prefix = "erreur au lancement de Talvenor: ";
inline constexpr std::string_view setup_error_prefix = "Failed to setup app: ";
inline constexpr std::string_view config_thread_error = "unable to create thread with 8MiB stack";
inline constexpr std::string_view already_running_message =
    "Talvenor is already running for this user; its data folder is in use: ";
inline constexpr std::string_view data_not_kept_prefix =
    "Talvenor cannot write its data folder, so cookies and page storage will not be kept: ";

// Writes one diagnostic line to standard error.
void diagnose(std::string_view message);

// Writes one diagnostic line to standard error and aborts: start-up failures
// are not recoverable.
[[noreturn]] void fatal(std::string_view message);

}  // namespace talvenor::app
