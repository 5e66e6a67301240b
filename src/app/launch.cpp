/*
 * Takes the program from its settings to its exit status. The key and the bridge scripts come
 * first, then the configuration and access tables on the config thread, then the native layer made
 * from that configuration, and last the application, which takes over most of what was built
 * before it. A step that fails ends the process through fatal(), so later steps can use the
 * earlier results without checking them again.
 */
#include "app/launch.hpp"

#include "app/config/config_thread.hpp"
#include "app/fatal.hpp"

namespace talvenor::app {
namespace {

// Held by pointer, so the configuration keeps its address when ownership moves to the application;
// make_native is given a reference to it before that move.
struct BuiltConfig {
  std::unique_ptr<ShellConfig> config;
  std::unique_ptr<bridge::AccessAuthority> access;
};

std::expected<BuiltConfig, std::string> build_config(std::string_view entry_url,
                                                     const std::function<bridge::AccessTables()>& tables) {
  auto config = build_shell_config(entry_url);
  if (!config) return std::unexpected(config.error());
  auto built = BuiltConfig{std::make_unique<ShellConfig>(std::move(*config)), nullptr};
  auto access = bridge::AccessAuthority::create(bridge::OwnPages{built.config->base_url(), {}}, tables());
  if (!access) return std::unexpected(access.error());
  built.access = std::make_unique<bridge::AccessAuthority>(std::move(*access));
  return built;
}

}  // namespace

int launch(LaunchSettings settings) {
  auto key = InvokeKey::generate(settings.key_randomness);
  if (!key) fatal(std::string(launch_error_prefix) + key.error());

  // The bridge scripts that carry this run's values.
  auto scripts = bridge::BridgeScripts::render(key->text());
  if (!scripts) fatal(std::string(launch_error_prefix) + scripts.error());

  // std::expected has no empty state, so this starts as a placeholder error that the lambda
  // overwrites. The lambda writes into this frame, so the thread must be done before the call
  // returns. `ran` is checked before `built`, because without a run `built` still holds the
  // placeholder.
  std::expected<BuiltConfig, std::string> built = std::unexpected(std::string());
  auto ran = run_on_config_thread([&] { built = build_config(settings.entry_url, settings.access_tables); });
  if (!ran) fatal(ran.error());
  if (!built) fatal(std::string(launch_error_prefix) + built.error());

  auto native = settings.make_native(*built->config);
  if (!native) fatal(std::string(launch_error_prefix) + native.error());
  // The role is settled before the application is made, so a launch that finds the profile in use
  // leaves without building one.
  switch (native->profile.role) {
    case platform::InstanceRole::first:
      break;
    case platform::InstanceRole::handed_over:
      return 0;
    case platform::InstanceRole::running_elsewhere:
      diagnose(std::string(already_running_message) + native->profile.data_folder);
      return 1;
  }
  // Not fatal: the program warns and carries on.
  if (!native->profile.data_kept) diagnose(std::string(data_not_kept_prefix) + native->profile.data_folder);

  // The runtime and the menu bar are only lent here; `native` goes on owning the runtime.
  auto app = Application::create(ApplicationParts{
      .config = std::move(built->config),
      .access = std::move(built->access),
      .invoke_key = std::move(*key),
      .scripts = std::move(*scripts),
      .runtime = native->runtime.get(),
      .menu_bar = native->menu_bar,
      .extra_families = std::move(settings.extra_families),
      .arguments = std::move(settings.arguments),
      .environment = std::move(settings.environment),
  });
  if (!app) fatal(std::string(launch_error_prefix) + app.error());

  const int status = native->runtime->run(**app);
  // The application goes before the runtime whose objects it names.
  app->reset();
  return status;
}

}  // namespace talvenor::app
