#include "commands/core_families.hpp"

#include <array>
#include <string_view>

#include "bridge/bridge_scripts.hpp"
#include "commands/command_table_family.hpp"

namespace talvenor::commands {

std::expected<std::vector<std::shared_ptr<bridge::CommandFamily>>, std::string> make_core_families() {
  static constexpr std::array<std::string_view, 8> order = {"path", "event",     "window", "webview",
                                                            "app",  "resources", "image",  "menu"};
  std::vector<std::shared_ptr<bridge::CommandFamily>> families;
  for (std::string_view name : order) {
    auto script = bridge::family_page_script(name);
    if (!script) return std::unexpected(script.error());
    // The vocabularies join these tables family by family; a page cannot reach
    // them while the access tables grant nothing.
    families.push_back(
        std::make_shared<CommandTableFamily>(std::string(name), CommandTableFamily::Table{}, *script));
  }
  return families;
}

}  // namespace talvenor::commands
