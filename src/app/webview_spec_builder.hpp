#pragma once

#include <expected>
#include <functional>
#include <string>

#include "app/config/environment_reader.hpp"
#include "app/config/shell_config.hpp"
#include "app/config/window_options.hpp"
#include "bridge/routing/command_router.hpp"
#include "bridge/routing/family_registry.hpp"
#include "bridge/routing/webview_host.hpp"
#include "bridge/scripts/bridge_scripts.hpp"
#include "platform/drag_event.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::app {

// Turns a window's options into the description of its web view: where it
// loads, its bridge scripts and schemes, its flags and its data store.
class WebViewSpecBuilder {
 public:
  struct Parts {
    const ShellConfig& config;
    const bridge::BridgeScripts& scripts;
    const bridge::FamilyRegistry& families;
    bridge::WebViewHost& webviews;
    const bridge::CommandRouter& router;
    EnvironmentReader environment;
    // Drags over the web view labelled by the first argument; called on the
    // main thread, on a later turn than the platform's drag callback.
    std::function<void(const std::string& webview_label, const platform::DragEvent& event)> on_drag;
    platform::ShellRuntime& runtime;
  };
  explicit WebViewSpecBuilder(Parts parts) : parts_(std::move(parts)) {}

  // Fails with the URL's error, or when it is a data URL.
  std::expected<platform::WebViewSpec, std::string> build(const WindowOptions& options) const;

 private:
  std::expected<std::string, std::string> resolve_url(const WindowUrl& url) const;

  Parts parts_;
};

}  // namespace talvenor::app
