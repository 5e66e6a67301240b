/*
 * Builds the application's object graph and answers the event loop's notifications with it.
 * Construction only wires members to each other by reference; create() then registers the command
 * families, installs the default menu and registers the channel family, and gives up at the first
 * error. From then on the loop drives everything: on_ready opens the configured windows, destroyed
 * windows are counted until none is left and an exit is requested, and on_exit drops the
 * resources. state_ ties these callbacks together, as the exit request depends on it.
 */
#include "app/application.hpp"

#include <algorithm>
#include <thread>

#include "app/fatal.hpp"
#include "bridge/callbacks/channel_family.hpp"
#include "commands/core_families.hpp"
#include "presentation/menu_commands/menu_family.hpp"
#include "presentation/menus/default_menu.hpp"

namespace talvenor::app {
namespace {

// Commands mostly wait on the main thread or on the disk: a few threads are enough.
std::size_t command_threads() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 2, 4); }

}  // namespace

// Members initialise in the order the header declares them, and several read earlier ones, so a
// reordering there can break this list. The router takes the key's text from invoke_key_, as
// parts.invoke_key has been moved from by then. families_ is still empty here; the router and the
// spec builder get it by reference and so see what create() adds later. The lambdas capture this,
// so the object must stay at one address. parts.runtime and parts.menu_bar are dereferenced at
// once and must not be null.
Application::Application(ApplicationParts parts)
    : config_(std::move(parts.config)),
      access_(std::move(parts.access)),
      invoke_key_(std::move(parts.invoke_key)),
      scripts_(std::move(parts.scripts)),
      runtime_(*parts.runtime),
      menu_bar_(*parts.menu_bar),
      arguments_(std::move(parts.arguments)),
      registry_(runtime_),
      menu_clicks_(runtime_),
      window_menus_(runtime_),
      menus_([this](presentation::MenuActivation activation) {
        // Handled on a later turn of the loop, never inside the click.
        runtime_.post([this, activation] { menu_clicks_.deliver(activation); });
      }),
      events_(registry_),
      window_events_(events_),
      router_({
          .invoke_key = std::string(invoke_key_.text()),
          .access = *access_,
          .families = families_,
          .webviews = registry_,
      }),
      webview_specs_({
          .config = *config_,
          .scripts = scripts_,
          .families = families_,
          .webviews = registry_,
          .router = router_,
          .environment = std::move(parts.environment),
          .on_drag = [this](const std::string& label,
                            const platform::DragEvent& event) { on_drag(label, event); },
          .runtime = runtime_,
      }),
      windows_({
          .runtime = runtime_,
          .registry = registry_,
          .webview_specs = webview_specs_,
          .window_events = window_events_,
          .events = events_,
          .payloads = payloads_,
          .resources = resources_,
          .menu_clicks = menu_clicks_,
          .window_menus = window_menus_,
      }),
      tasks_(command_threads()) {}

Application::~Application() = default;

std::expected<std::unique_ptr<Application>, std::string> Application::create(ApplicationParts parts) {
  // Taken out first, because the constructor consumes the whole of parts on the next line.
  const FamilyFactory make_extra = std::move(parts.extra_families);
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<Application> app(new Application(std::move(parts)));
  std::vector<std::shared_ptr<bridge::CommandFamily>> extra;
  if (make_extra) {
    // The factory gets references to the application's own members, so a family that keeps them
    // must not use them after the application is gone. No family is registered yet when it runs.
    extra = make_extra(FamilyServices{.webviews = app->registry_,
                                      .payloads = app->payloads_,
                                      .events = app->events_,
                                      .tasks = app->tasks_});
  }
  // On an error the half-built application is destroyed as this function returns, so callers never
  // see one with only some of its families.
  if (auto registered = app->register_families(std::move(extra)); !registered) {
    return std::unexpected(registered.error());
  }
  if (auto installed = app->install_default_menu(); !installed) return std::unexpected(installed.error());
  if (auto channel = app->register_channel_family(); !channel) return std::unexpected(channel.error());
  return app;
}

std::expected<void, std::string> Application::register_families(
    std::vector<std::shared_ptr<bridge::CommandFamily>> extra) {
  const auto& icon = config_->default_window_icon;
  // The user folders are passed as a function, so the runtime is asked when the path commands need
  // them and not during setup. The product name and version fall back to the package's when the
  // identity sets none.
  auto
      families =
          commands::make_core_families(
              {
                  .events = events_,
                  .tasks = tasks_,
                  .resources = resources_,
                  .path = {.folders = [this] { return runtime_.user_folders(); },
                           .identifier = config_->identity.identifier},
                  .app =
                      {
                          .facts =
                              {
                                  .name = config_->identity.product_name.value_or(config_->package.name),
                                  .version =
                                      config_->identity.version.value_or(to_string(config_->package.version)),
                                  .identifier = config_->identity.identifier,
                                  .shell_version = std::string(shell_version),
                                  .icon_rgba = icon.rgba,
                                  .icon_width = icon.width,
                                  .icon_height = icon.height,
                              },
                          .runtime = runtime_,
                          .resources = resources_,
                          .registry = registry_,
                      },
                  .windows = {.runtime = runtime_,
                              .resources = resources_,
                              .registry = registry_,
                              .control = windows_},
                  .menu_commands = presentation::menu_commands({
                      .resources = resources_,
                      .registry = menus_,
                      .host = menu_bar_,
                      .runtime = runtime_,
                      .webviews = registry_,
                      .windows = registry_,
                      .payloads = payloads_,
                      .clicks = menu_clicks_,
                      .window_menus = window_menus_,
                      .default_menu = default_menu_inputs(),
                  }),
              });
  if (!families) return std::unexpected(families.error());
  families->insert(families->end(), extra.begin(), extra.end());
  // Stops at the first family refused; those before it stay in families_. Each family's settings
  // are looked up under the name it reports.
  for (auto& family : *families) {
    auto settings = config_->plugin_settings(family->name());
    if (auto added = families_.add(family, settings); !added) return std::unexpected(added.error());
  }
  return {};
}

// Serves both the menu installed at launch and the menu commands, so the two work from the same
// names. With package "notes" and product name "Notes" the fields differ; with no product name
// both are "notes".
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
  // Set before the menu is installed, so that no entry is on show without a handler. A menu that
  // fails to build returns earlier and leaves the menu bar untouched.
  menu_bar_.set_click_handler([this](presentation::MenuEntry& entry) { menus_.activate(entry); });
  return presentation::install_app_menu(*menu, menus_, menu_bar_);
}

std::expected<void, std::string> Application::register_channel_family() {
  // Shares payloads_ with the window lifecycle, the menu commands and the extra families.
  auto channel = std::make_shared<bridge::ChannelFamily>(payloads_);
  return families_.add(channel, config_->plugin_settings(channel->name()));
}

void Application::on_ready() {
  // Set before any window is made: on_window_destroyed requests an exit only in this state.
  state_ = LifecycleState::running;
  for (const auto& options : config_->windows) {
    // Entries with create off are skipped here.
    if (!options.create) continue;
    if (auto created = windows_.create(options); !created) {
      fatal(std::string(setup_error_prefix) + created.error());
    }
  }
}

void Application::on_close_requested(platform::WindowId window) { windows_.request_close(window); }

void Application::on_window_destroyed(platform::WindowId window) {
  windows_.window_destroyed(window);
  // Read after the lifecycle has handled the window, so that the count reflects its removal: of
  // two windows, the first to go leaves 1 and the loop runs on, the second leaves 0. The state
  // check keeps the exit to a single request.
  if (registry_.window_count() == 0 && state_ == LifecycleState::running) {
    state_ = LifecycleState::exiting;
    runtime_.request_exit(std::nullopt);
  }
}

void Application::on_window_event(platform::WindowId window, const platform::WindowEvent& event) {
  // Events for a window the registry does not know are dropped.
  if (const auto record = registry_.window(window)) window_events_.window_event(record->label, event);
}

void Application::on_drag(const std::string& webview_label, const platform::DragEvent& event) {
  const auto webview = registry_.webview(webview_label);
  if (!webview) return;
  // Every web view so far fills its window.
  const auto in_window = registry_.webviews_in(webview->window);
  // True when every web view in the window bears the window's label: window "main" holding only
  // web view "main" gives true, a second one labelled "side" gives false.
  const bool share_label = std::ranges::all_of(
      in_window, [&](const commands::WebViewRecord& entry) { return entry.label == webview->window_label; });
  window_events_.window_drag(webview->window_label, share_label, event);
}

void Application::on_exit() {
  state_ = LifecycleState::ended;
  // Cleared here, while the runtime and the other members still exist, and not left to the
  // destructor.
  resources_.clear();
}

}  // namespace talvenor::app
