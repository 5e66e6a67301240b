#include "app/config/environment_reader.hpp"

#include <cstdlib>

namespace talvenor::app {

std::optional<std::string> read_process_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace talvenor::app
