/*
 * Describes a window's web view in full before any native object exists. build() resolves the
 * address and renders the scripts, the two steps that can fail, then wires in the schemes and
 * handlers, and ends with the data store and the flags. The handlers outlive the call and some
 * hold references to objects named in Parts, so those objects must live as long as the web views
 * made from the spec. The window id is not set here; WindowLifecycle::create adds it once the
 * window exists.
 */
#include "app/webview_spec_builder.hpp"

#include <variant>

#include "bridge/scripts/page_document.hpp"
#include "bridge/transport/ipc_message_handler.hpp"
#include "bridge/transport/ipc_scheme_handler.hpp"
#include "bridge/transport/page_protocol.hpp"
#include "platform/data_stores.hpp"

namespace talvenor::app {
namespace {

constexpr std::string_view automation_variable = "VARLO_WEBVIEW_AUTOMATION";

// The application scheme: this program embeds no page files, so every
// request is answered with the asset error.
platform::SchemeHandler app_scheme_handler() {
  return [](platform::SchemeRequest request, platform::SchemeResponder respond) {
    std::string path = request.uri;
    // When the URI parses, the error names only its path; otherwise it quotes the URI as it came.
    if (auto parsed = url::Url::parse(request.uri)) path = std::string(parsed->path());
    const std::string text = "asset not found: " + path;
    respond(platform::SchemeResponse{
        .status = 404,
        .headers = {{"Content-Type", "text/plain"}},
        .body = std::vector<std::uint8_t>(text.begin(), text.end()),
    });
  };
}

// The first match wins: incognito beats an identifier, and an identifier beats a directory. A
// window that gives both an identifier and a directory therefore uses the identifier, and one that
// gives none of the three gets the default choice.
platform::DataStoreChoice data_store_of(const WindowOptions& options) {
  if (options.incognito) return {platform::DataStoreChoice::Kind::ephemeral, {}};
  if (options.data_store_identifier) {
    return {platform::DataStoreChoice::Kind::identifier,
            platform::data_store_key(*options.data_store_identifier)};
  }
  if (options.data_directory)
    return {platform::DataStoreChoice::Kind::directory, options.data_directory->string()};
  return {};
}

}  // namespace

std::expected<std::string, std::string> WebViewSpecBuilder::resolve_url(const WindowUrl& target) const {
  if (const auto* path = std::get_if<AppPath>(&target)) {
    const url::Url& base = parts_.config.base_url();
    // This exact text stands for the base URL itself, so the page's address does not end in the
    // file name. Any other spelling, such as "./index.html", goes through the parser like an
    // ordinary path.
    if (path->path == "index.html") return base.href();
    auto resolved = url::Url::parse(path->path, base);
    if (!resolved) return std::unexpected("invalid url `" + path->path + "`: " + resolved.error().message);
    return resolved->href();
  }
  if (const auto* external = std::get_if<ExternalUrl>(&target)) return external->url.href();
  // The last alternative is taken without a test, so a new kind of address needs its own branch
  // above or std::get throws.
  return std::get<CustomSchemeUrl>(target).url.href();
}

std::expected<platform::WebViewSpec, std::string> WebViewSpecBuilder::build(
    const WindowOptions& options) const {
  auto target = resolve_url(options.url);
  if (!target) return std::unexpected(target.error());
  // Tested on the resolved address, so the refusal holds whichever kind of option the address came
  // from.
  if (target->starts_with("data:")) {
    return std::unexpected("data URLs are not supported without the `webview-data-url` feature.");
  }
  // The window and its web view share one label, here and in the records WindowLifecycle::create
  // adds.
  auto scripts = parts_.scripts.for_webview(
      bridge::WebViewScriptOptions{
          .window_label = options.label,
          .webview_label = options.label,
          .zoom_hotkeys = options.zoom_hotkeys_enabled,
          .freeze_prototype = parts_.config.security.freeze_prototype,
      },
      parts_.families.page_scripts());
  if (!scripts) return std::unexpected(scripts.error());

  platform::WebViewSpec wanted;
  wanted.label = options.label;
  // "about:blank" loads nothing: the web view starts empty.
  if (*target != "about:blank") wanted.url = std::move(*target);
  // The address may have been moved out of `target` just above, so nothing from here on may read
  // it.
  wanted.user_agent = options.user_agent;
  wanted.scripts = std::move(*scripts);
  // Schemes registered by command families would come first; none do.
  wanted.schemes.emplace_back(bridge::protocol::app_scheme, app_scheme_handler());
  // This handler and the message handler below are given the same label, web view host and router;
  // keep them in step.
  wanted.schemes.emplace_back(bridge::protocol::ipc_scheme,
                              bridge::IpcSchemeHandler(options.label, parts_.webviews, parts_.router));
  wanted.message_handler = bridge::IpcMessageHandler(options.label, parts_.webviews, parts_.router);
  wanted.document_script = bridge::document_begin_script;
  // The families are asked at each navigation through a reference, not once while the spec is
  // built.
  wanted.navigation_handler = [&families = parts_.families](std::string_view url) {
    return families.allows_navigation(url);
  };
  // Drags become page events on a later turn of the loop; the platform's drag
  // callback does not wait for them. No title listener: the window keeps its title.
  wanted.drag_handler = [&runtime = parts_.runtime, on_drag = parts_.on_drag,
                         label = options.label](platform::DragEvent event) {
    // The task runs after this callback has returned, so it owns its label, its event and its copy
    // of on_drag.
    runtime.post([on_drag, label, event = std::move(event)] { on_drag(label, event); });
  };
  wanted.data_store = data_store_of(options);

  // Only the exact value "true" turns automation on; "1", "TRUE" or an unset variable leaves it
  // off.
  const bool automation = parts_.environment(automation_variable) == std::optional<std::string>("true");
  // One value sets two opposite flags: under automation the data store is not tracked. Back and
  // forward gestures and autoplay are off whatever the options say.
  wanted.flags = platform::WebViewFlags{
      .focused = options.focus,
      .transparent = options.transparent,
      .accept_first_mouse = options.accept_first_mouse,
      .zoom_hotkeys = options.zoom_hotkeys_enabled,
      .drag_drop = options.drag_drop_enabled,
      .link_preview = options.allow_link_preview,
      .back_forward_gestures = false,
      .javascript_disabled = options.javascript_disabled,
      .autoplay = false,
      .background_colour = options.background_colour,
      .background_throttling = options.background_throttling,
      .track_data_store = !automation,
      .controlled_by_automation = automation,
  };
  return wanted;
}

}  // namespace talvenor::app
