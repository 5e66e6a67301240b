#include "commands/command_table_family.hpp"

namespace talvenor::commands {

bool CommandTableFamily::handle(std::string_view command, bridge::Invocation& invocation) {
  auto found = commands_.find(command);
  if (found == commands_.end()) return false;
  tasks_.spawn([run = found->second, invocation = std::move(invocation)]() mutable {
    auto result = run(invocation);
    if (result) {
      invocation.sink.succeed_json(*result);
    } else {
      invocation.sink.fail(result.error());
    }
  });
  return true;
}

CommandResult null_or_failure(const std::expected<void, std::string>& done) {
  if (!done) return std::unexpected(done.error());
  return nullptr;
}

}  // namespace talvenor::commands
