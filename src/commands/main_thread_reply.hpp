#pragma once

#include <memory>
#include <utility>

#include "bridge/transport/reply_sink.hpp"
#include "commands/command_table_family.hpp"
#include "platform/main_thread_call.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::commands {

// A call's sink held on the main thread. Let go of unanswered (its task or
// completion was dropped unrun because the loop ended), it answers with the
// event loop's error, so that the call still gets its one answer.
class MainThreadReply {
 public:
  explicit MainThreadReply(bridge::ReplySink sink) : sink_(std::move(sink)) {}
  ~MainThreadReply() {
    if (sink_) sink_.fail(platform::loop_ended_error);
  }
  MainThreadReply(const MainThreadReply&) = delete;
  MainThreadReply& operator=(const MainThreadReply&) = delete;

  void operator()(const CommandResult& result) { answer(sink_, result); }

 private:
  bridge::ReplySink sink_;
};

// Runs fn(const std::shared_ptr<MainThreadReply>&) on the main thread (at once
// when already there); fn answers the call through it, then or later. A
// command thread hands the call on and does not wait, so fn must own what it
// uses.
template <class Fn>
CommandOutcome reply_on_main(platform::ShellRuntime& runtime, Fn fn) {
  return CommandOutcome::later([&runtime, fn = std::move(fn)](bridge::ReplySink sink) mutable {
    auto reply = std::make_shared<MainThreadReply>(std::move(sink));
    if (runtime.on_main_thread()) {
      fn(reply);
      return;
    }
    runtime.post([reply = std::move(reply), fn = std::move(fn)]() mutable { fn(reply); });
  });
}

// Runs fn() -> CommandResult on the main thread, which answers the call with
// the result; on the main thread fn runs at once and its result is the answer.
template <class Fn>
CommandOutcome answer_on_main(platform::ShellRuntime& runtime, Fn fn) {
  if (runtime.on_main_thread()) return fn();
  return reply_on_main(runtime, [fn = std::move(fn)](const std::shared_ptr<MainThreadReply>& reply) mutable {
    (*reply)(fn());
  });
}

}  // namespace talvenor::commands
