/*
 * Creates one CommandTableFamily for each name in core_family_names, in that order, pairing its
 * command table with its page script. The first script that cannot be had ends the work with its
 * error, and the families made so far are dropped.
 */
#include "commands/core_families.hpp"

#include "bridge/scripts/bridge_scripts.hpp"
#include "commands/events/event_family.hpp"
#include "commands/images/image_family.hpp"
#include "commands/resources/resources_family.hpp"
#include "commands/webviews/webview_family.hpp"
#include "commands/windows/window_family.hpp"

namespace talvenor::commands {
namespace {

// The path, app and menu parts are moved out of the services, so each of those names can be asked
// for only once per CoreServices. The other parts are passed on without a move, and two of them
// serve two families each. A name not listed here gets an empty table.
CommandTableFamily::Table commands_of(std::string_view name, CoreServices& services) {
  if (name == "path") return path_commands(std::move(services.path));
  if (name == "event") return event_commands(services.events);
  if (name == "window") return window_commands(services.windows);
  if (name == "webview") return webview_commands(services.windows);
  if (name == "app") return app_commands(std::move(services.app));
  if (name == "resources") return resources_commands(services.resources);
  if (name == "image") return image_commands(services.resources);
  if (name == "menu") return std::move(services.menu_commands);
  return {};
}

}  // namespace

std::expected<std::vector<std::shared_ptr<bridge::CommandFamily>>, std::string> make_core_families(
    CoreServices services) {
  std::vector<std::shared_ptr<bridge::CommandFamily>> families;
  for (std::string_view name : core_family_names) {
    auto script = bridge::family_page_script(name);
    if (!script) return std::unexpected(script.error());
    families.push_back(std::make_shared<CommandTableFamily>(std::string(name), commands_of(name, services),
                                                            std::move(*script), services.tasks));
  }
  return families;
}

}  // namespace talvenor::commands
