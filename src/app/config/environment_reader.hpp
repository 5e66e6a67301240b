#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor::app {

// Reads an environment variable; injected so tests can set it per case.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;
std::optional<std::string> read_process_environment(std::string_view name);

}  // namespace talvenor::app
