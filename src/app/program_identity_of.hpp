#pragma once

#include "app/config/shell_config.hpp"
#include "platform/program_identity.hpp"

namespace talvenor::app {

// The name and version the native layer shows for this configuration.
inline platform::ProgramIdentity program_identity_of(const ShellConfig& config) {
  return {
      .name = config.package.name,
      .major = config.package.version.major,
      .minor = config.package.version.minor,
      .patch = config.package.version.patch,
  };
}

}  // namespace talvenor::app
