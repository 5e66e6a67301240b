#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/config/environment_reader.hpp"
#include "app/config/shell_config.hpp"
#include "app/config/window_options.hpp"
#include "app/invoke_key.hpp"
#include "app/webview_spec_builder.hpp"
#include "app/window_lifecycle.hpp"
#include "bridge/access/access_authority.hpp"
#include "bridge/callbacks/channel_payload_queue.hpp"
#include "bridge/routing/command_router.hpp"
#include "bridge/routing/family_registry.hpp"
#include "bridge/routing/task_pool.hpp"
#include "bridge/routing/webview_host.hpp"
#include "bridge/scripts/bridge_scripts.hpp"
#include "commands/events/event_bus.hpp"
#include "commands/resources/resource_table_registry.hpp"
#include "commands/windows/window_registry.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menu_commands/menu_click_channels.hpp"
#include "presentation/menus/default_menu.hpp"
#include "presentation/menus/menu_bar_host.hpp"
#include "presentation/menus/menu_registry.hpp"
#include "presentation/menus/window_menus.hpp"
#include "presentation/window_event_emitter.hpp"

namespace talvenor::app {

// What a command family added by the build may use of the application.
struct FamilyServices {
  bridge::WebViewHost& webviews;
  bridge::ChannelPayloadQueue& payloads;
  commands::EventBus& events;
  // Where commands run their work, off the main thread.
  bridge::TaskSpawner& tasks;
};
// Makes the families a build adds, once the application they serve exists.
using FamilyFactory =
    std::function<std::vector<std::shared_ptr<bridge::CommandFamily>>(const FamilyServices& services)>;

// What the launch hands the application object.
struct ApplicationParts {
  std::unique_ptr<ShellConfig> config;
  std::unique_ptr<bridge::AccessAuthority> access;
  InvokeKey invoke_key;
  bridge::BridgeScripts scripts;
  platform::ShellRuntime* runtime = nullptr;
  presentation::MenuBarHost* menu_bar = nullptr;
  // Families registered after the core ones and before the menu; test builds
  // use this to add their own.
  FamilyFactory extra_families = {};
  std::vector<std::string> arguments = {};
  EnvironmentReader environment = read_process_environment;
};

enum class LifecycleState { starting, running, exiting, ended };

// The one application object: it wires the configuration, the registries,
// the bridge's router and the event bus together, and follows the event
// loop's notifications through the program's life.
class Application final : public platform::LoopObserver {
 public:
  // Builds the application state: the command families in order, the menu,
  // the channel family. An error here is a launch failure.
  static std::expected<std::unique_ptr<Application>, std::string> create(ApplicationParts parts);
  ~Application() override;

  // Creates a window with its web view, registered under its label.
  std::expected<void, std::string> create_window(const WindowOptions& options) {
    return windows_.create(options);
  }

  const ShellConfig& config() const { return *config_; }
  commands::EventBus& events() { return events_; }
  const bridge::FamilyRegistry& families() const { return families_; }
  presentation::MenuRegistry& menus() { return menus_; }
  const commands::WindowRegistry& registry() const { return registry_; }
  // What the window and web view families make and close windows through.
  commands::WindowControl& window_control() { return windows_; }
  bridge::WebViewHost& webviews() { return registry_; }
  LifecycleState state() const { return state_; }

  // platform::LoopObserver
  void on_ready() override;
  void on_close_requested(platform::WindowId window) override;
  void on_window_destroyed(platform::WindowId window) override;
  void on_window_event(platform::WindowId window, const platform::WindowEvent& event) override;
  void on_exit() override;

 private:
  explicit Application(ApplicationParts parts);
  std::expected<void, std::string> register_families(
      std::vector<std::shared_ptr<bridge::CommandFamily>> extra);
  std::expected<void, std::string> install_default_menu();
  presentation::DefaultMenuInputs default_menu_inputs() const;
  std::expected<void, std::string> register_channel_family();
  void on_drag(const std::string& webview_label, const platform::DragEvent& event);

  std::unique_ptr<ShellConfig> config_;
  std::unique_ptr<bridge::AccessAuthority> access_;
  InvokeKey invoke_key_;
  bridge::BridgeScripts scripts_;
  platform::ShellRuntime& runtime_;
  presentation::MenuBarHost& menu_bar_;
  std::vector<std::string> arguments_;

  bridge::FamilyRegistry families_;
  commands::WindowRegistry registry_;
  presentation::MenuClickChannels menu_clicks_;
  presentation::WindowMenus window_menus_;
  presentation::MenuRegistry menus_;
  bridge::ChannelPayloadQueue payloads_;
  commands::EventBus events_;
  presentation::WindowEventEmitter window_events_;
  commands::ResourceTableRegistry resources_;
  bridge::CommandRouter router_;
  WebViewSpecBuilder webview_specs_;
  WindowLifecycle windows_;
  LifecycleState state_ = LifecycleState::starting;
  // Last, so that it goes first: its tasks may still use everything above.
  bridge::TaskPool tasks_;
};

}  // namespace talvenor::app
