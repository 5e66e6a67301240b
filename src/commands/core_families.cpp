#include "commands/core_families.hpp"

#include "bridge/bridge_scripts.hpp"
#include "commands/command_table_family.hpp"
#include "commands/event_family.hpp"

namespace talvenor::commands {

std::expected<std::vector<std::shared_ptr<bridge::CommandFamily>>, std::string> make_core_families(
    const CoreServices& services) {
  std::vector<std::shared_ptr<bridge::CommandFamily>> families;
  for (std::string_view name : core_family_names) {
    auto script = bridge::family_page_script(name);
    if (!script) return std::unexpected(script.error());
    // The other vocabularies join family by family; a page cannot reach them
    // while the access tables grant nothing.
    CommandTableFamily::Table commands;
    if (name == "event") commands = event_commands(services.events);
    families.push_back(std::make_shared<CommandTableFamily>(std::string(name), std::move(commands),
                                                            std::move(*script), services.tasks));
  }
  return families;
}

}  // namespace talvenor::commands
