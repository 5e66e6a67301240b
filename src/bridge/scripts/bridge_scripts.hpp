#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// The operating system name the page is told (the platform the shell runs on).
inline constexpr std::string_view page_os_name = "linux";

// How page calls reach the transport. Brownfield, straight through, is the only one.
enum class Pattern { brownfield };

// What one web view's bridge scripts depend on.
struct WebViewScriptOptions {
  std::string_view window_label;
  std::string_view webview_label;
  bool zoom_hotkeys = false;
  bool freeze_prototype = false;
  Pattern pattern = Pattern::brownfield;
};

// The page half of the bridge: the scripts injected at document start into the top-level document of every
// web view. Made once at start-up, it renders the parts that carry per-run values (the bridge's own world,
// which holds the run's invoke key); the rest is rendered for each web view.
class BridgeScripts {
 public:
  static std::expected<BridgeScripts, std::string> render(std::string_view invoke_key,
                                                          std::string_view os_name = page_os_name);

  // The scripts for a new web view, in injection order, each for the top-level document only: first the
  // bridge's own world (the only one not in the page's world), then message channel, globals, transport,
  // metadata, bundle, the command families' page scripts (in registration order, as family_page_script
  // gives them), and the zoom keys when asked for.
  std::expected<std::vector<platform::BridgeScript>, std::string> for_webview(
      const WebViewScriptOptions& options, std::span<const std::string> family_scripts) const;

  const std::string& transport() const { return transport_; }
  const std::string& bridge_world() const { return bridge_world_; }

 private:
  BridgeScripts(std::string transport, std::string bridge_world, std::string os_name)
      : transport_(std::move(transport)),
        bridge_world_(std::move(bridge_world)),
        os_name_(std::move(os_name)) {}

  std::string transport_;
  std::string bridge_world_;
  std::string os_name_;
};

// The page script of a command family, rendered, or none for a family without one. The "path", "event",
// "window" and "webview" families have one.
std::expected<std::optional<std::string>, std::string> family_page_script(std::string_view family);

}  // namespace talvenor::bridge
