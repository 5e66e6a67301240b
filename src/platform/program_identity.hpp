#pragma once

#include <cstdint>
#include <string>

namespace talvenor::platform {

// Who the program is, as the desktop and a WebDriver client are told.
struct ProgramIdentity {
  std::string name;
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
};

}  // namespace talvenor::platform
