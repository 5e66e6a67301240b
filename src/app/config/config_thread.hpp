#pragma once

#include <expected>
#include <functional>
#include <string>

namespace talvenor::app {

inline constexpr std::size_t config_thread_stack_size = std::size_t{8} * 1024 * 1024;
// Linux keeps 15 characters of a thread's name; this is the whole name.
inline constexpr const char* config_thread_name = "generated varlo context creation";

// Runs work on a thread of its own with an 8 MiB stack and waits for it.
// Fails only when the thread cannot be started.
std::expected<void, std::string> run_on_config_thread(const std::function<void()>& work);

}  // namespace talvenor::app
