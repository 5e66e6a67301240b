#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/application.hpp"
#include "app/config/shell_config.hpp"
#include "app/invoke_key.hpp"
#include "bridge/access/access_authority.hpp"
#include "platform/profile_claim.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menus/menu_bar_host.hpp"

namespace talvenor::app {

// The event loop and the native menu bar, made on the main thread.
struct NativeLayer {
  std::unique_ptr<platform::ShellRuntime> runtime;
  presentation::MenuBarHost* menu_bar = nullptr;  // owned by the runtime
  bool web_engine_present = false;
  platform::ProfileClaim profile;
};

struct LaunchSettings {
  std::string_view entry_url;
  std::function<std::expected<NativeLayer, std::string>(const ShellConfig&)> make_native;
  // The access tables compiled into this build.
  std::function<bridge::AccessTables()> access_tables = bridge::shipped_access_tables;
  // Families only test and benchmark builds add.
  FamilyFactory extra_families = {};
  std::vector<std::string> arguments = {};
  EnvironmentReader environment = read_process_environment;
  // Where the run's invoke key comes from. A test build may wrap it to learn
  // the key, so that it can search everything the program shows for it.
  InvokeKey::RandomSource key_randomness = read_secure_random;
};

// Starts the program and runs its event loop; returns the process's exit
// status. Start-up failures are fatal. A launch on a profile already in use
// hands over to the running copy (status 0) or, when that copy cannot be
// reached, says so and returns 1.
int launch(LaunchSettings settings);

}  // namespace talvenor::app
