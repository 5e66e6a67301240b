#pragma once

#include <expected>
#include <string>
#include <utility>

#include "app/config/semantic_version.hpp"
#include "app/launch.hpp"
#include "app/program_identity_of.hpp"
#include "gtk/runtime/gtk_shell_runtime.hpp"

namespace talvenor::testing {

// The native layer of the test-only programs: the shipped one without the
// window icon, which they do not need.
inline std::expected<app::NativeLayer, std::string> gtk_test_native(const app::ShellConfig& config) {
  auto native = gtk::create_gtk_native(
      {.application_id = config.identity.identifier, .identity = app::program_identity_of(config)});
  if (!native) return std::unexpected(native.error());
  return app::NativeLayer{std::move(native->runtime), native->menu_bar,
                          app::web_engine_present(native->web_engine_version), std::move(native->profile)};
}

}  // namespace talvenor::testing
