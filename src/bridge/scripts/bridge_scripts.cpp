#include "bridge/scripts/bridge_scripts.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "bridge/scripts/embedded_scripts.hpp"
#include "bridge/scripts/script_template.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {
namespace {

using Rendered = std::expected<std::string, std::string>;

Rendered script_text(std::string_view name) {
  const auto text = embedded_script(name);
  if (!text) return std::unexpected("page script " + std::string(name) + " is not built in");
  return std::string(*text);
}

Rendered render_embedded(std::string_view name, const ScriptValues& values) {
  const auto text = script_text(name);
  if (!text) return text;
  return render_script(*text, values);
}

std::string_view pattern_name(Pattern pattern) {
  switch (pattern) {
    case Pattern::brownfield:
      return "brownfield";
  }
  return "brownfield";
}

// The names by which the two halves of the bridge meet in the document.
std::vector<std::pair<std::string, nlohmann::json>> meeting_names() {
  return {{"request_event", std::string(protocol::request_event)},
          {"delivery_event", std::string(protocol::delivery_event)}};
}

Rendered render_message_channel() {
  return render_embedded("message_channel", {.templates = meeting_names()});
}

Rendered render_transport() {
  const auto encoder = script_text("process_ipc_message");
  if (!encoder) return encoder;
  auto names = meeting_names();
  names.emplace_back("listeners_object", std::string(protocol::listeners_object_global));
  return render_embedded("transport",
                         {.templates = std::move(names), .raws = {{"process_ipc_message_fn", *encoder}}});
}

// The bridge's own world: the key, the requests, and the deliveries' checks,
// with the event delivery function that reads that world's listener table.
Rendered render_bridge_world(std::string_view invoke_key) {
  auto names = meeting_names();
  names.emplace_back("invoke_key", std::string(invoke_key));
  names.emplace_back("listeners_object", std::string(protocol::listeners_object_global));
  auto world = render_embedded("bridge_world", {.templates = std::move(names)});
  if (!world) return world;
  const auto delivery = script_text("event_delivery");
  if (!delivery) return delivery;
  return *world + "\n" + *delivery;
}

Rendered render_metadata(const WebViewScriptOptions& options) {
  return render_embedded("metadata", {.templates = {{"window_label", std::string(options.window_label)},
                                                    {"webview_label", std::string(options.webview_label)}}});
}

Rendered render_bundle(const WebViewScriptOptions& options) {
  std::string freeze;
  if (options.freeze_prototype) {
    auto text = script_text("freeze_prototype");
    if (!text) return text;
    freeze = std::move(*text);
  }
  auto pattern = render_embedded(
      "pattern", {.templates = {{"pattern", nlohmann::json{{"pattern", pattern_name(options.pattern)}}}}});
  if (!pattern) return pattern;
  auto dispatch = script_text("pattern_dispatch");
  if (!dispatch) return dispatch;
  auto core = script_text("core");
  if (!core) return core;
  auto delivery = script_text("event_delivery");
  if (!delivery) return delivery;
  return render_embedded("bundle", {.raws = {{"freeze_prototype", std::move(freeze)},
                                             {"pattern_script", std::move(*pattern)},
                                             {"ipc_script", std::move(*dispatch)},
                                             {"core_script", std::move(*core)},
                                             {"event_initialization_script", std::move(*delivery)}}});
}

Rendered render_zoom_hotkeys(std::string_view os_name) {
  return render_embedded("zoom_hotkeys", {.templates = {{"os_name", std::string(os_name)}}});
}

// Family scripts are function bodies; each runs in a function of its own so
// that their names stay apart. The line break keeps a closing comment closed.
std::string wrap_family_script(std::string_view script) {
  return "(function () { " + std::string(script) + "\n})();";
}

Rendered render_path_family() {
  return render_embedded("path_family", {.templates = {{"sep", "/"}, {"delimiter", ":"}}});
}

Rendered render_event_family() {
  const auto unregister = script_text("event_unregister_listener");
  if (!unregister) return unregister;
  return render_embedded("event_family", {.raws = {{"unregister_listener_function", *unregister}}});
}

Rendered render_window_family() { return script_text("window_drag_regions"); }

Rendered render_webview_family() { return script_text("webview_print"); }

struct FamilyScript {
  std::string_view family;
  Rendered (*render)();
};

constexpr std::array family_scripts_by_name{
    FamilyScript{"path", render_path_family},
    FamilyScript{"event", render_event_family},
    FamilyScript{"window", render_window_family},
    FamilyScript{"webview", render_webview_family},
};

}  // namespace

std::expected<BridgeScripts, std::string> BridgeScripts::render(std::string_view invoke_key,
                                                                std::string_view os_name) {
  auto transport = render_transport();
  if (!transport) return std::unexpected(std::move(transport).error());
  auto world = render_bridge_world(invoke_key);
  if (!world) return std::unexpected(std::move(world).error());
  // Rendered now so that a broken zoom script fails at start-up, not at the first web view asking for it.
  if (auto zoom = render_zoom_hotkeys(os_name); !zoom) return std::unexpected(std::move(zoom).error());
  return BridgeScripts(std::move(*transport), std::move(*world), std::string(os_name));
}

std::expected<std::vector<platform::BridgeScript>, std::string> BridgeScripts::for_webview(
    const WebViewScriptOptions& options, std::span<const std::string> family_scripts) const {
  std::vector<platform::BridgeScript> scripts;
  scripts.reserve(7 + family_scripts.size());
  const auto add = [&](std::string source) {
    scripts.push_back({.source = std::move(source), .main_frame_only = true});
  };

  scripts.push_back(
      {.source = bridge_world_, .main_frame_only = true, .world = platform::ScriptWorld::bridge});
  for (auto part : {render_message_channel(), script_text("globals")}) {
    if (!part) return std::unexpected(std::move(part).error());
    add(std::move(*part));
  }
  add(transport_);
  for (auto part : {render_metadata(options), render_bundle(options)}) {
    if (!part) return std::unexpected(std::move(part).error());
    add(std::move(*part));
  }
  for (const auto& family : family_scripts) add(wrap_family_script(family));
  if (options.zoom_hotkeys) {
    auto zoom = render_zoom_hotkeys(os_name_);
    if (!zoom) return std::unexpected(std::move(zoom).error());
    add(std::move(*zoom));
  }
  return scripts;
}

std::expected<std::optional<std::string>, std::string> family_page_script(std::string_view family) {
  const auto found = std::ranges::find(family_scripts_by_name, family, &FamilyScript::family);
  if (found == family_scripts_by_name.end()) return std::optional<std::string>{};
  auto rendered = found->render();
  if (!rendered) return std::unexpected(std::move(rendered).error());
  return std::optional<std::string>(std::move(*rendered));
}

}  // namespace talvenor::bridge
