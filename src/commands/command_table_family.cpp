#include "commands/command_table_family.hpp"

namespace talvenor::commands {

bool CommandTableFamily::handle(std::string_view command, bridge::Invocation& invocation) {
  auto found = commands_.find(command);
  if (found == commands_.end()) return false;
  found->second(invocation);
  return true;
}

}  // namespace talvenor::commands
