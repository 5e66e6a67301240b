#include "app/config/environment_reader.hpp"

#include <cstdlib>

namespace talvenor::app {

std::optional<std::string> read_process_environment(std::string_view name) {
  // Read on the main thread at start, before any other thread exists.
  const char* value = std::getenv(std::string(name).c_str());  // NOLINT(concurrency-mt-unsafe)
  if (!value) return std::nullopt;
  return std::string(value);
}

}  // namespace talvenor::app
