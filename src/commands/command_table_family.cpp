/*
 * Finds a command by name, runs it where its entry says and sends its outcome through the call's
 * sink. An unknown name returns false with the invocation untouched, so the caller still holds a
 * usable sink.
 */
#include "commands/command_table_family.hpp"

#include "commands/dispatch_scope.hpp"

namespace talvenor::commands {

void answer(bridge::ReplySink& sink, const CommandResult& result) {
  if (result) {
    sink.succeed_json(*result);
  } else {
    sink.fail(result.error());
  }
}

void CommandOutcome::deliver(bridge::ReplySink sink) && {
  if (auto* result = std::get_if<CommandResult>(&outcome_)) {
    answer(sink, *result);
  } else {
    std::get<Later>(outcome_)(std::move(sink));
  }
}

bool CommandTableFamily::handle(std::string_view command, bridge::Invocation& invocation) {
  auto found = commands_.find(command);
  if (found == commands_.end()) return false;
  if (found->second.runs == Runs::at_dispatch) {
    const DispatchScope dispatching;
    found->second.run(invocation).deliver(std::move(invocation.sink));
    return true;
  }
  // The task owns a copy of the command and the whole invocation, as handle returns before it
  // runs. The sink is moved out only once the body has returned.
  tasks_.spawn([run = found->second.run, invocation = std::move(invocation)]() mutable {
    run(invocation).deliver(std::move(invocation.sink));
  });
  return true;
}

CommandResult null_or_failure(const std::expected<void, std::string>& done) {
  if (!done) return std::unexpected(done.error());
  return nullptr;
}

}  // namespace talvenor::commands
