#pragma once

#include <concepts>
#include <expected>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "bridge/routing/argument_decoder.hpp"
#include "bridge/routing/command_family.hpp"
#include "bridge/routing/task_pool.hpp"
#include "bridge/transport/reply_sink.hpp"

namespace talvenor::commands {

// What a command answers: its JSON result, or the failure text. Members of
// a result keep the order they were written in.
using CommandResult = std::expected<nlohmann::ordered_json, std::string>;

// Gives the result to the page through the call's sink.
void answer(bridge::ReplySink& sink, const CommandResult& result);

// What a command hands back where it ran: its answer, or the part that
// answers later, given the call's sink (a task on the main thread, say), so
// that a command thread need not wait for it.
class CommandOutcome {
 public:
  using Later = std::move_only_function<void(bridge::ReplySink sink)>;

  // Implicit, so that a command returns its result as it is. The constraint
  // keeps the copy and move constructors in charge of outcomes.
  // NOLINTBEGIN(bugprone-forwarding-reference-overload)
  template <class T>
  requires(!std::same_as<std::remove_cvref_t<T>, CommandOutcome> &&
           !std::same_as<std::remove_cvref_t<T>, Later> && std::constructible_from<CommandResult, T&&>)
      CommandOutcome(T&& result)
      : outcome_(std::in_place_index<0>, std::forward<T>(result)) {}  // NOLINT(google-explicit-constructor)
  // NOLINTEND(bugprone-forwarding-reference-overload)
  static CommandOutcome later(Later answer) { return CommandOutcome(std::move(answer)); }

  // The answer, when it is given now.
  const CommandResult* ready() const { return std::get_if<CommandResult>(&outcome_); }
  // Answers now, or hands the sink to the part that answers later.
  void deliver(bridge::ReplySink sink) &&;

 private:
  explicit CommandOutcome(Later answer) : outcome_(std::in_place_index<1>, std::move(answer)) {}
  std::variant<CommandResult, Later> outcome_;
};

// Where a command's body runs.
enum class Runs {
  // As a task on the command threads: work that may wait (for the main
  // thread, the disk, a decoder) or take long, so that the main loop never
  // waits on it.
  as_task,
  // At once where the call is dispatched (the main thread): brief work that
  // never waits (registry lookups, a native window's or web view's own call, a
  // script handed to a page). Handing such a call to a sleeping command thread
  // and back costs more than the work: waking a thread on an idle core takes
  // some 20 to 30 us on a virtual machine.
  at_dispatch,
};

// A family whose commands are a table looked up by exact name. Each command
// runs where its entry says and is answered with its outcome.
class CommandTableFamily : public bridge::CommandFamily {
 public:
  using Command = std::function<CommandOutcome(const bridge::Invocation& invocation)>;
  struct Entry {
    // Implicit, so that a table lists a task's command as it is.
    // NOLINTBEGIN(bugprone-forwarding-reference-overload)
    template <class Body>
    requires(!std::same_as<std::remove_cvref_t<Body>, Entry> && std::constructible_from<Command, Body&&>)
        Entry(Body&& body, Runs where = Runs::as_task)  // NOLINT(google-explicit-constructor)
        : run(std::forward<Body>(body)), runs(where) {}
    // NOLINTEND(bugprone-forwarding-reference-overload)
    Command run;
    Runs runs;
  };
  using Table = std::map<std::string, Entry, std::less<>>;

  CommandTableFamily(std::string name, Table commands, std::optional<std::string> page_script,
                     bridge::TaskSpawner& tasks)
      : name_(std::move(name)),
        commands_(std::move(commands)),
        page_script_(std::move(page_script)),
        tasks_(tasks) {}

  std::string_view name() const override { return name_; }
  bool handle(std::string_view command, bridge::Invocation& invocation) override;
  std::optional<std::string> page_script() const override { return page_script_; }

 private:
  std::string name_;
  Table commands_;
  std::optional<std::string> page_script_;
  bridge::TaskSpawner& tasks_;
};

// A command whose arguments are one record (see bridge/json/json_record.hpp),
// read before the body runs: body(args, call). A failure to read them is the
// reply, and the body does not run.
template <class Args, class Fields, class Body>
CommandTableFamily::Command with_args(const Fields& fields, Body body) {
  return [fields, body = std::move(body)](const bridge::Invocation& call) -> CommandOutcome {
    auto args = bridge::ArgumentDecoder(call.command, call.body).read<Args>(fields);
    if (!args) return std::unexpected(std::move(args.error()));
    return body(std::move(*args), call);
  };
}
template <class Args, class Body>
CommandTableFamily::Command with_args(Body body) {
  return with_args<Args>(Args::fields, std::move(body));
}

// A table entry that runs at its dispatch.
inline CommandTableFamily::Entry at_dispatch(CommandTableFamily::Command run) {
  return {std::move(run), Runs::at_dispatch};
}

// The answer of an operation that gives nothing back: null, or its failure.
CommandResult null_or_failure(const std::expected<void, std::string>& done);

}  // namespace talvenor::commands
