#include "app/application.hpp"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <variant>

#include "app/fatal.hpp"
#include "app/window_label.hpp"
#include "app/window_spec_from_options.hpp"
#include "bridge/channel_family.hpp"
#include "bridge/ipc_message_handler.hpp"
#include "bridge/ipc_scheme_handler.hpp"
#include "commands/core_families.hpp"
#include "platform/main_thread_call.hpp"
#include "presentation/default_menu.hpp"
#include "presentation/menu_family.hpp"

namespace talvenor::app {
namespace {

constexpr std::string_view automation_variable = "VARLO_WEBVIEW_AUTOMATION";

// Commands mostly wait on the main thread or on the disk: a few threads are enough.
std::size_t command_threads() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4); }

// The application scheme: this program embeds no page files, so every
// request is answered with the asset error.
platform::SchemeHandler app_scheme_handler() {
  return [](platform::SchemeRequest request, platform::SchemeResponder respond) {
    std::string path = request.uri;
    if (auto parsed = url::Url::parse(request.uri)) path = std::string(parsed->path());
    const std::string text = "asset not found: " + path;
    respond(platform::SchemeResponse{
        .status = 404,
        .headers = {{"Content-Type", "text/plain"}},
        .body = std::vector<std::uint8_t>(text.begin(), text.end()),
    });
  };
}

platform::BackgroundThrottlingPolicy throttling_policy(BackgroundThrottling throttling) {
  switch (throttling) {
    case BackgroundThrottling::disabled:
      return platform::BackgroundThrottlingPolicy::disabled;
    case BackgroundThrottling::throttle:
      return platform::BackgroundThrottlingPolicy::throttle;
    case BackgroundThrottling::suspend:
      return platform::BackgroundThrottlingPolicy::suspend;
  }
  return platform::BackgroundThrottlingPolicy::suspend;
}

std::string hex_of(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (auto byte : bytes) {
    out += digits[byte >> 4];
    out += digits[byte & 0x0F];
  }
  return out;
}

}  // namespace

std::optional<std::string> read_process_environment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

Application::Application(ApplicationParts parts)
    : config_(std::move(parts.config)),
      access_(std::move(parts.access)),
      invoke_key_(std::move(parts.invoke_key)),
      scripts_(std::move(parts.scripts)),
      runtime_(*parts.runtime),
      menu_bar_(*parts.menu_bar),
      arguments_(std::move(parts.arguments)),
      environment_(std::move(parts.environment)),
      menus_([this](presentation::MenuActivation activation) {
        // Handled on a later turn of the loop, never inside the click.
        runtime_.post([this, activation] { menu_clicks_.deliver(activation); });
      }),
      events_(*this),
      window_events_(events_),
      tasks_(command_threads()) {}

Application::~Application() = default;

std::expected<std::unique_ptr<Application>, std::string> Application::create(ApplicationParts parts) {
  const FamilyFactory make_extra = std::move(parts.extra_families);
  std::unique_ptr<Application> app(new Application(std::move(parts)));
  std::vector<std::shared_ptr<bridge::CommandFamily>> extra;
  if (make_extra) {
    extra = make_extra(FamilyServices{
        .webviews = *app, .payloads = app->payloads_, .events = app->events_, .tasks = app->tasks_});
  }
  if (auto registered = app->register_families(std::move(extra)); !registered) {
    return std::unexpected(registered.error());
  }
  if (auto installed = app->install_default_menu(); !installed) return std::unexpected(installed.error());
  if (auto channel = app->register_channel_family(); !channel) return std::unexpected(channel.error());
  app->router_ = std::make_unique<bridge::CommandRouter>(bridge::CommandRouter::Parts{
      .invoke_key = std::string(app->invoke_key_.text()),
      .access = *app->access_,
      .families = app->families_,
      .webviews = *app,
  });
  return app;
}

std::expected<void, std::string> Application::register_families(
    std::vector<std::shared_ptr<bridge::CommandFamily>> extra) {
  const auto& icon = config_->default_window_icon;
  auto families = commands::make_core_families({
      .events = events_,
      .tasks = tasks_,
      .resources = resources_,
      .path = {.folders = [this] { return runtime_.user_folders(); }, .identifier = config_->identity.identifier},
      .app =
          {
              .facts =
                  {
                      .name = config_->identity.product_name.value_or(config_->package.name),
                      .version = config_->identity.version.value_or(to_string(config_->package.version)),
                      .identifier = config_->identity.identifier,
                      .shell_version = std::string(shell_version),
                      .icon_rgba = icon.rgba,
                      .icon_width = icon.width,
                      .icon_height = icon.height,
                  },
              .runtime = runtime_,
              .resources = resources_,
              .windows = [this] { return window_ids(); },
          },
      .windows = window_services(),
      .menu_commands = presentation::menu_commands({
          .resources = resources_,
          .registry = menus_,
          .host = menu_bar_,
          .runtime = runtime_,
          .webviews = *this,
          .payloads = payloads_,
          .clicks = menu_clicks_,
          .window_menus = window_menus_,
          .default_menu = default_menu_inputs(),
          .find_window = [this](std::string_view label) -> std::optional<platform::WindowId> {
            const auto window = windows_.find(label);
            if (!window) return std::nullopt;
            return window->id;
          },
      }),
  });
  if (!families) return std::unexpected(families.error());
  families->insert(families->end(), extra.begin(), extra.end());
  for (auto& family : *families) {
    auto settings = config_->plugin_settings(family->name());
    if (auto added = families_.add(family, settings); !added) return std::unexpected(added.error());
  }
  return {};
}

presentation::DefaultMenuInputs Application::default_menu_inputs() const {
  const auto& identity = config_->identity;
  return presentation::DefaultMenuInputs{
      .product_name = identity.product_name.value_or(config_->package.name),
      .app_name = config_->package.name,
      .version = identity.version.value_or(to_string(config_->package.version)),
  };
}

std::expected<void, std::string> Application::install_default_menu() {
  auto menu = presentation::build_default_menu(default_menu_inputs());
  if (!menu) return std::unexpected(menu.error());
  menu_bar_.set_click_handler([this](presentation::MenuEntry& entry) { menus_.activate(entry); });
  return presentation::install_app_menu(*menu, menus_, menu_bar_);
}

std::expected<void, std::string> Application::register_channel_family() {
  auto channel = std::make_shared<bridge::ChannelFamily>(payloads_);
  return families_.add(channel, config_->plugin_settings(channel->name()));
}

std::expected<std::string, std::string> Application::resolve_url(const WindowUrl& target) const {
  if (const auto* path = std::get_if<AppPath>(&target)) {
    const url::Url& base = config_->base_url();
    if (path->path == "index.html") return base.href();
    auto resolved = url::Url::parse(path->path, base);
    if (!resolved) return std::unexpected("invalid url `" + path->path + "`: " + resolved.error().message);
    return resolved->href();
  }
  if (const auto* external = std::get_if<ExternalUrl>(&target)) return external->url.href();
  return std::get<CustomSchemeUrl>(target).url.href();
}

platform::WebViewSpec Application::webview_spec(const WindowOptions& options, std::string target) {
  platform::WebViewSpec wanted;
  wanted.label = options.label;
  wanted.url = std::move(target);
  wanted.user_agent = options.user_agent;
  // Schemes registered by command families would come first; none do.
  wanted.schemes.emplace_back("varlo", app_scheme_handler());
  wanted.schemes.emplace_back("ipc", bridge::IpcSchemeHandler(options.label, *this, *router_));
  wanted.message_handler = bridge::IpcMessageHandler(options.label, *this, *router_);
  wanted.navigation_handler = [this](std::string_view url) { return families_.allows_navigation(url); };
  // Drags become page events on a later turn of the loop; the platform's drag
  // callback does not wait for them. No title listener: the window keeps its title.
  wanted.drag_handler = [this, label = options.label](platform::DragEvent event) {
    runtime_.post([this, label, event = std::move(event)] { on_drag(label, event); });
  };

  if (options.incognito) {
    wanted.data_store = {platform::DataStoreChoice::Kind::ephemeral, {}};
  } else if (options.data_store_identifier) {
    wanted.data_store = {platform::DataStoreChoice::Kind::identifier, hex_of(*options.data_store_identifier)};
  } else if (options.data_directory) {
    wanted.data_store = {platform::DataStoreChoice::Kind::directory, options.data_directory->string()};
  }

  const bool automation = environment_(automation_variable) == std::optional<std::string>("true");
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
      .background_throttling = options.background_throttling.transform(throttling_policy),
      .track_data_store = !automation,
      .controlled_by_automation = automation,
  };
  return wanted;
}

std::expected<void, std::string> Application::create_window(const WindowOptions& options) {
  if (auto valid = check_window_label(options.label); !valid) return valid;

  // The web view registry is consulted before the window registry.
  if (webviews_.contains(options.label)) {
    return std::unexpected("a webview with label `" + options.label + "` already exists");
  }
  auto target = resolve_url(options.url);
  if (!target) return std::unexpected(target.error());
  if (target->starts_with("data:")) {
    return std::unexpected("data URLs are not supported without the `webview-data-url` feature.");
  }
  auto scripts = scripts_.for_webview(
      bridge::WebViewScriptOptions{
          .window_label = options.label,
          .webview_label = options.label,
          .zoom_hotkeys = options.zoom_hotkeys_enabled,
          .freeze_prototype = config_->security.freeze_prototype,
      },
      families_.page_scripts());
  if (!scripts) return std::unexpected(scripts.error());
  const bool blank = *target == "about:blank";
  platform::WebViewSpec webview = webview_spec(options, std::move(*target));
  webview.scripts = std::move(*scripts);
  // "about:blank" loads nothing: the web view starts empty.
  if (blank) webview.url.reset();

  auto description = pending_window(options);
  if (!description) return std::unexpected(description.error());

  // Native objects are made on the main thread.
  auto made = platform::call_on_main(runtime_, [&]() -> std::expected<void, std::string> {
    auto window = runtime_.create_window(*description);
    if (!window) return std::unexpected("failed to create window");
    webview.window = *window;
    auto view = runtime_.create_webview(std::move(webview));
    if (!view) {
      runtime_.close_window(*window);
      return std::unexpected("failed to create window");
    }
    register_window(options.label, *window);
    webviews_.insert(options.label, WebViewEntry{*view, options.label, options.label, *window});
    window_events_.created(presentation::webview_created_event, options.label);
    return {};
  });
  return made.get();
}

std::expected<void, std::string> Application::create_bare_window(const WindowOptions& options) {
  if (auto valid = check_window_label(options.label); !valid) return valid;
  auto description = pending_window(options);
  if (!description) return std::unexpected(description.error());
  auto made = platform::call_on_main(runtime_, [&]() -> std::expected<void, std::string> {
    auto window = runtime_.create_window(*description);
    if (!window) return std::unexpected("failed to create window");
    register_window(options.label, *window);
    return {};
  });
  return made.get();
}

std::expected<platform::WindowSpec, std::string> Application::pending_window(const WindowOptions& options) const {
  if (windows_.contains(options.label)) {
    return std::unexpected("a window with label `" + options.label + "` already exists");
  }
  platform::WindowSpec description = window_spec_from_options(options);
  if (options.parent) {
    const auto parent = windows_.find(*options.parent);
    if (!parent) return std::unexpected(std::string(commands::window_not_found_text));
    description.parent = parent->id;
  }
  return description;
}

void Application::register_window(const std::string& label, platform::WindowId window) {
  windows_.insert(label, WindowEntry{window, label});
  window_events_.created(presentation::window_created_event, label);
}

std::expected<void, std::string> Application::close_webview(const WebViewEntry& webview) {
  // What the page could still reach goes first, so that nothing is delivered
  // to a web view on its way out.
  events_.drop_page_listeners(webview.label);
  payloads_.discard(webview.label);
  resources_.drop_webview(webview.label);
  menu_clicks_.drop_webview(webview.label);
  webviews_.remove_if([&webview](const WebViewEntry& entry) { return entry.id == webview.id; });
  return platform::call_on_main(runtime_, [this, id = webview.id] {
           if (platform::NativeWebView* native = runtime_.webview(id)) native->close();
         })
      .get();
}

commands::Creation Application::create_from_json(const nlohmann::json& value, bool with_webview) {
  using Failure = commands::CreationFailure;
  auto options = read_window_options(value);
  if (!options) return std::unexpected(Failure{.stage = Failure::Stage::reading_options, .text = options.error()});
  auto made = with_webview ? create_window(*options) : create_bare_window(*options);
  if (!made) return std::unexpected(Failure{.stage = Failure::Stage::creating, .text = made.error()});
  return {};
}

commands::WindowServices Application::window_services() {
  return {
      .runtime = runtime_,
      .resources = resources_,
      .find_window = [this](std::string_view label) -> std::optional<platform::WindowId> {
        const auto window = windows_.find(label);
        if (!window) return std::nullopt;
        return window->id;
      },
      .window_labels =
          [this] {
            auto entries = windows_.find_all([](const WindowEntry&) { return true; });
            std::ranges::sort(entries, {}, &WindowEntry::id);
            std::vector<std::string> labels;
            for (auto& entry : entries) labels.push_back(std::move(entry.label));
            return labels;
          },
      .request_close = [this](platform::WindowId window) { on_close_requested(window); },
      .create_window = [this](const nlohmann::json& options) { return create_from_json(options, false); },
      .create_webview_window = [this](const nlohmann::json& options) { return create_from_json(options, true); },
      .webviews =
          [this] {
            auto entries = webviews_.find_all([](const WebViewEntry&) { return true; });
            std::ranges::sort(entries, {}, &WebViewEntry::id);
            return entries;
          },
      .find_webview = [this](std::string_view label) { return webviews_.find(label); },
      .close_webview = [this](const WebViewEntry& webview) { return close_webview(webview); },
  };
}

void Application::on_ready() {
  state_ = LifecycleState::running;
  for (const auto& options : config_->windows) {
    if (!options.create) continue;
    if (auto created = create_window(options); !created) {
      fatal(std::string(setup_error_prefix) + created.error());
    }
  }
}

void Application::on_close_requested(platform::WindowId window) {
  const auto label = window_label_of(window);
  if (label && window_events_.close_requested(*label)) return;  // the page closes it when it decides to
  // On the next turn, so that the pages' listeners are handed the request
  // before the window and its web views go.
  if (!runtime_.post([this, window] { runtime_.close_window(window); })) runtime_.close_window(window);
}

void Application::on_window_destroyed(platform::WindowId window) {
  const auto label = window_label_of(window);
  windows_.remove_if([window](const WindowEntry& entry) { return entry.id == window; });
  std::vector<std::string> gone_webviews;
  for (const auto& gone :
       webviews_.remove_if([window](const WebViewEntry& entry) { return entry.window == window; })) {
    payloads_.discard(gone.label);
    resources_.drop_webview(gone.label);
    menu_clicks_.drop_webview(gone.label);
    gone_webviews.push_back(gone.label);
  }
  if (label) resources_.drop_window(*label);
  if (label) window_menus_.forget(*label);
  if (label) window_events_.destroyed(*label, gone_webviews);
  if (windows_.size() == 0 && state_ == LifecycleState::running) {
    state_ = LifecycleState::exiting;
    runtime_.request_exit(std::nullopt);
  }
}

void Application::on_window_event(platform::WindowId window, const platform::WindowEvent& event) {
  if (const auto label = window_label_of(window)) window_events_.window_event(*label, event);
}

void Application::on_drag(const std::string& webview_label, const platform::DragEvent& event) {
  const auto webview = webviews_.find(webview_label);
  if (!webview) return;
  // Every web view so far fills its window.
  const auto in_window = webviews_.find_all(
      [&](const WebViewEntry& entry) { return entry.window == webview->window; });
  const bool share_label = std::ranges::all_of(
      in_window, [&](const WebViewEntry& entry) { return entry.label == webview->window_label; });
  window_events_.window_drag(webview->window_label, share_label, event);
}

std::optional<std::string> Application::window_label_of(platform::WindowId window) const {
  const auto found = windows_.find_all([window](const WindowEntry& entry) { return entry.id == window; });
  if (found.empty()) return std::nullopt;
  return found.front().label;
}

void Application::on_exit() {
  state_ = LifecycleState::ended;
  resources_.clear();
}

std::vector<platform::WindowId> Application::window_ids() const {
  std::vector<platform::WindowId> ids;
  for (const auto& entry : windows_.find_all([](const WindowEntry&) { return true; })) ids.push_back(entry.id);
  std::ranges::sort(ids);
  return ids;
}

std::optional<platform::WebViewId> Application::find_webview(std::string_view label) const {
  auto entry = webviews_.find(label);
  if (!entry) return std::nullopt;
  return entry->id;
}

std::optional<std::string> Application::window_label_of(std::string_view webview_label) const {
  auto entry = webviews_.find(webview_label);
  if (!entry) return std::nullopt;
  return entry->window_label;
}

std::expected<void, std::string> Application::evaluate_script(platform::WebViewId webview,
                                                              std::string script) {
  const bool posted = runtime_.post([this, webview, script = std::move(script)]() mutable {
    runtime_.evaluate_script(webview, std::move(script));
  });
  if (!posted) return std::unexpected(std::string(platform::loop_ended_error));
  return {};
}

}  // namespace talvenor::app
