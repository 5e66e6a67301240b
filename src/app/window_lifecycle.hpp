#pragma once

#include <expected>
#include <string>

#include "app/config/window_options.hpp"
#include "app/webview_spec_builder.hpp"
#include "bridge/callbacks/channel_payload_queue.hpp"
#include "commands/events/event_bus.hpp"
#include "commands/resources/resource_table_registry.hpp"
#include "commands/windows/window_control.hpp"
#include "commands/windows/window_registry.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menu_commands/menu_click_channels.hpp"
#include "presentation/menus/window_menus.hpp"
#include "presentation/window_event_emitter.hpp"

namespace talvenor::app {

// Makes windows and web views, asks windows to close and takes apart what
// was held for them when they go.
class WindowLifecycle final : public commands::WindowControl {
 public:
  struct Parts {
    platform::ShellRuntime& runtime;
    commands::WindowRegistry& registry;
    const WebViewSpecBuilder& webview_specs;
    presentation::WindowEventEmitter& window_events;
    commands::EventBus& events;
    bridge::ChannelPayloadQueue& payloads;
    commands::ResourceTableRegistry& resources;
    presentation::MenuClickChannels& menu_clicks;
    presentation::WindowMenus& window_menus;
  };
  explicit WindowLifecycle(Parts parts) : parts_(parts) {}

  // A window with its web view, both under the options' label. Any thread.
  std::expected<void, std::string> create(const WindowOptions& options);
  // A window without a web view. Any thread.
  std::expected<void, std::string> create_bare(const WindowOptions& options);

  // Main thread: the window is gone; what was held for it and its web views
  // goes too, and its listeners hear of it.
  void window_destroyed(platform::WindowId window);

  // commands::WindowControl
  commands::Creation create_window(const nlohmann::json& options) override;
  commands::Creation create_webview_window(const nlohmann::json& options) override;
  void request_close(platform::WindowId window) override;
  std::expected<void, std::string> close_webview(const commands::WebViewRecord& webview) override;

 private:
  // Main thread: the native window made and registered under its label, in
  // one turn, so that no other creation can take the label in between.
  std::expected<platform::WindowId, std::string> make_window(const WindowOptions& options);
  commands::Creation create_from_json(const nlohmann::json& value, bool with_webview);
  void forget_webview(const std::string& label);

  Parts parts_;
};

}  // namespace talvenor::app
