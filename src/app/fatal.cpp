/*
 * Prints diagnostic lines to standard error, and aborts after the fatal ones.
 */
#include "app/fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace talvenor::app {

void diagnose(std::string_view message) {
  // The explicit length is needed because a string_view may lack a terminating null.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
}

void fatal(std::string_view message) {
  diagnose(message);
  std::abort();
}

}  // namespace talvenor::app
