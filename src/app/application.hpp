#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access_authority.hpp"
#include "app/invoke_key.hpp"
#include "app/label_registry.hpp"
#include "app/shell_config.hpp"
#include "app/window_options.hpp"
#include "bridge/bridge_scripts.hpp"
#include "bridge/channel_payload_queue.hpp"
#include "bridge/command_router.hpp"
#include "bridge/family_registry.hpp"
#include "bridge/task_pool.hpp"
#include "bridge/webview_host.hpp"
#include "commands/event_bus.hpp"
#include "commands/resource_tables.hpp"
#include "commands/window_services.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menu_bar_host.hpp"
#include "presentation/menu_click_channels.hpp"
#include "presentation/default_menu.hpp"
#include "presentation/menu_registry.hpp"
#include "presentation/window_event_emitter.hpp"
#include "presentation/window_menus.hpp"

namespace talvenor::app {

struct WindowEntry {
  platform::WindowId id = 0;
  std::string label;
};

using WebViewEntry = commands::WebViewRecord;

// Reads an environment variable; injected so tests can set it per case.
using EnvironmentReader = std::function<std::optional<std::string>(std::string_view name)>;
std::optional<std::string> read_process_environment(std::string_view name);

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

// The one application object: configuration, registries, the bridge's router
// and the event bus; it answers the event loop's notifications.
class Application final : public platform::LoopObserver, public bridge::WebViewHost {
 public:
  // Builds the application state: the command families in order, the menu,
  // the channel family. An error here is a launch failure.
  static std::expected<std::unique_ptr<Application>, std::string> create(ApplicationParts parts);
  ~Application() override;

  // Creates a window with its web view, registered under its label.
  std::expected<void, std::string> create_window(const WindowOptions& options);
  // Creates a window without a web view, registered under its label.
  std::expected<void, std::string> create_bare_window(const WindowOptions& options);
  // Forgets what is held for the web view, then closes it; its window stays.
  std::expected<void, std::string> close_webview(const WebViewEntry& webview);

  const ShellConfig& config() const { return *config_; }
  commands::EventBus& events() { return events_; }
  const bridge::FamilyRegistry& families() const { return families_; }
  presentation::MenuRegistry& menus() { return menus_; }
  LifecycleState state() const { return state_; }
  std::vector<std::string> window_labels() const { return windows_.labels(); }

  // platform::LoopObserver
  void on_ready() override;
  void on_close_requested(platform::WindowId window) override;
  void on_window_destroyed(platform::WindowId window) override;
  void on_window_event(platform::WindowId window, const platform::WindowEvent& event) override;
  void on_exit() override;

  // bridge::WebViewHost
  std::optional<platform::WebViewId> find_webview(std::string_view label) const override;
  std::optional<std::string> window_label_of(std::string_view webview_label) const override;
  std::expected<void, std::string> evaluate_script(platform::WebViewId webview, std::string script) override;

 private:
  explicit Application(ApplicationParts parts);
  std::expected<void, std::string> register_families(std::vector<std::shared_ptr<bridge::CommandFamily>> extra);
  std::expected<void, std::string> install_default_menu();
  presentation::DefaultMenuInputs default_menu_inputs() const;
  std::expected<void, std::string> register_channel_family();
  std::expected<std::string, std::string> resolve_url(const WindowUrl& url) const;
  platform::WebViewSpec webview_spec(const WindowOptions& options, std::string url);
  std::optional<std::string> window_label_of(platform::WindowId window) const;
  std::vector<platform::WindowId> window_ids() const;
  // What the native window is made with, once the label is free and the parent found.
  std::expected<platform::WindowSpec, std::string> pending_window(const WindowOptions& options) const;
  void register_window(const std::string& label, platform::WindowId window);
  commands::WindowServices window_services();
  commands::Creation create_from_json(const nlohmann::json& options, bool with_webview);
  void on_drag(const std::string& webview_label, const platform::DragEvent& event);

  std::unique_ptr<ShellConfig> config_;
  std::unique_ptr<bridge::AccessAuthority> access_;
  InvokeKey invoke_key_;
  bridge::BridgeScripts scripts_;
  platform::ShellRuntime& runtime_;
  presentation::MenuBarHost& menu_bar_;
  std::vector<std::string> arguments_;
  EnvironmentReader environment_;

  bridge::FamilyRegistry families_;
  presentation::MenuClickChannels menu_clicks_;
  presentation::WindowMenus window_menus_;
  presentation::MenuRegistry menus_;
  bridge::ChannelPayloadQueue payloads_;
  commands::EventBus events_;
  presentation::WindowEventEmitter window_events_;
  commands::ResourceTables resources_;
  LabelRegistry<WindowEntry> windows_;
  LabelRegistry<WebViewEntry> webviews_;
  std::unique_ptr<bridge::CommandRouter> router_;
  LifecycleState state_ = LifecycleState::starting;
  // Last, so that it goes first: its tasks may still use everything above.
  bridge::TaskPool tasks_;
};

}  // namespace talvenor::app
