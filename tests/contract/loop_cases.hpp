/*
 * Typed test cases that hold a runtime to its rules for posted tasks, exit requests and the
 * closing of windows. Most run their body through the fixture's in_loop, which calls it from the
 * ready notice, then closes the windows left open and requests exit with 0. The cases that check
 * how a loop ends call run() themselves and request the exit on their own. What the observer hears
 * is kept in order as strings in LoopRecord, and the cases compare those with what the runtime
 * reports directly.
 */
#pragma once

// The runtime contract: the loop, posted tasks and the close flow.

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "contract/contract_fixture.hpp"

namespace talvenor::contract {

// ---------------------------------------------------------------- the loop

TYPED_TEST_P(RuntimeContract, PostedTasksRunOnceInOrderOnTheMainThread) {
  auto& runtime = this->runtime();
  std::vector<std::string> ran;
  // Makes a task that records its own name, with a suffix when it runs off the main thread, so a
  // task on the wrong thread fails the comparison of names below.
  const auto note = [&runtime, &ran](std::string name) {
    return [&runtime, &ran, name] {
      ran.push_back(runtime.on_main_thread() ? name : name + " off the main thread");
    };
  };
  ASSERT_TRUE(runtime.post(note("before the loop")));
  // Starts as true so that the check after the loop fails unless the worker really ran and was
  // told otherwise.
  bool worker_saw_main_thread = true;
  // An ASSERT that fails in this body returns from the lambda alone: in_loop still ends the loop,
  // and the checks after it still run.
  this->in_loop([&] {
    EXPECT_TRUE(runtime.on_main_thread());
    ran.push_back("ready");
    ASSERT_TRUE(runtime.post(note("first")));
    ASSERT_TRUE(runtime.post(note("second")));
    std::thread worker([&] {
      worker_saw_main_thread = runtime.on_main_thread();
      EXPECT_TRUE(runtime.post(note("from a worker")));
    });
    // Joining here puts the worker's post behind "first" and "second", which fixes the expected
    // order.
    worker.join();
    ASSERT_TRUE(this->turn_until([&] { return ran.size() == 5; })) << ::testing::PrintToString(ran);
    // Five entries are already there; a task that ran twice gets its chance to add a sixth before
    // the size is checked.
    this->settle();
  });
  EXPECT_FALSE(worker_saw_main_thread);
  ASSERT_EQ(ran.size(), 5u) << "each task runs once";
  // The first two entries are left out because their order is what the known fault changes; they
  // are compared separately below.
  EXPECT_EQ(std::vector(ran.begin() + 2, ran.end()),
            (std::vector<std::string>{"first", "second", "from a worker"}))
      << "on the main thread, in the order posted";
  // The shell's ready handling makes the windows that tasks queued early
  // may be about.
  this->expect_unless_known(
      KnownFault::tasks_queued_before_the_loop_run_before_ready,
      std::vector(ran.begin(), ran.begin() + 2) == std::vector<std::string>{"ready", "before the loop"},
      ::testing::PrintToString(ran));
}

TYPED_TEST_P(RuntimeContract, AnExitRequestEndsRunWithTheFirstCodeAndLaterPostsAreRefused) {
  struct Row {
    std::string_view what;
    std::vector<std::optional<int>> requests;
    int status;
  };
  const Row rows[] = {
      {"a code", {7}, 7},
      {"no code", {std::nullopt}, 0},
      {"two codes", {3, 9}, 3},
      {"no code, then a code", {std::nullopt, 5}, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    TypeParam fresh;  // a runtime's loop runs once
    auto& runtime = fresh.runtime();
    LoopRecord record;
    record.ready = [&] {
      // All requests are made within the ready notice. The first one settles the status even when
      // it carries no code: {nullopt, 5} ends with 0, not 5.
      for (const auto code : row.requests) runtime.request_exit(code);
    };
    EXPECT_EQ(runtime.run(record), row.status);
    EXPECT_EQ(record.heard, (std::vector<std::string>{"ready", "exit"}));
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    bool ran = false;
    // The task takes over the only owning pointer, so `watch` expires only if the runtime kept no
    // copy of the task it refused.
    EXPECT_FALSE(runtime.post([&ran, held = std::move(held)] { ran = true; }));
    EXPECT_TRUE(watch.expired()) << "a refused task is let go at once";
    EXPECT_FALSE(ran);
  }
}

TYPED_TEST_P(RuntimeContract, TheLoopOutlivesItsLastWindowUntilTheShellEndsIt) {
  auto& runtime = this->runtime();
  WindowId first = 0;
  WindowId last = 0;
  bool ran_after_the_last = false;
  // Set directly instead of through in_loop, which would request the exit itself and hide whether
  // the loop ends with its last window.
  this->loop.ready = [&] {
    first = this->open();
    last = this->open();
    runtime.close_window(first);
    EXPECT_TRUE(runtime.post([&] { runtime.close_window(last); }));
  };
  this->loop.destroyed = [&](WindowId gone) {
    if (gone != last) return;
    // The shell decides what the last window's end means.
    EXPECT_TRUE(runtime.post([&] {
      // Reached only if the loop still runs tasks after the last window's destroyed notice;
      // without this request run() would not be told to end.
      ran_after_the_last = true;
      runtime.request_exit(std::nullopt);
    }));
  };
  EXPECT_EQ(runtime.run(this->loop), 0);
  EXPECT_TRUE(ran_after_the_last) << "the loop ran on after its last window was gone";
  EXPECT_EQ(this->loop.heard, (std::vector<std::string>{"ready", "destroyed " + std::to_string(first),
                                                        "destroyed " + std::to_string(last), "exit"}));
}

// ---------------------------------------------------------- closing windows

TYPED_TEST_P(RuntimeContract, ACloseRequestClosesNothingUntilTheShellClosesTheWindow) {
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId id = this->open();
    ASSERT_TRUE(this->shown(id));
    const std::string requested = "close-requested " + std::to_string(id);
    const std::string destroyed = "destroyed " + std::to_string(id);
    this->backend.press_close_button(id);
    ASSERT_TRUE(this->turn_until([&] { return this->loop.has_heard(requested); }));
    // Lets anything queued behind the close request run first, so a window closed on the runtime's
    // own account would show in the checks below.
    this->settle();
    ASSERT_NE(runtime.window(id), nullptr) << "the shell decides whether the window goes";
    EXPECT_TRUE(runtime.window(id)->state().visible);
    EXPECT_FALSE(this->loop.has_heard(destroyed));

    runtime.close_window(id);
    // The lookup fails as soon as close_window returns, while the destroyed notice may need
    // further turns of the loop.
    EXPECT_EQ(runtime.window(id), nullptr);
    ASSERT_TRUE(this->turn_until([&] { return this->loop.has_heard(destroyed); }));
    runtime.close_window(id);
    this->settle();
    EXPECT_EQ(this->loop.times_heard(requested), 1);
    EXPECT_EQ(this->loop.times_heard(destroyed), 1) << "a window already gone is not closed again";
  });
}

TYPED_TEST_P(RuntimeContract, ClosingAWindowClosesTheWindowsThatBelongToIt) {
  auto& runtime = this->runtime();
  this->in_loop([&] {
    const WindowId parent = this->open();
    const WindowId child = this->open(described([&](WindowSpec& s) { s.parent = parent; }));
    const WindowId other = this->open();
    ASSERT_TRUE(this->shown(child));
    const auto hints = this->backend.hints(child);
    ASSERT_TRUE(hints);
    EXPECT_EQ(hints->owner_title, runtime.window(parent)->title());
    EXPECT_EQ(this->backend.hints(other)->owner_title, std::nullopt);

    runtime.close_window(parent);
    // Only the child's notice is waited for, so the parent's must have been heard by the time the
    // child's has.
    ASSERT_TRUE(this->turn_until([&] { return this->loop.has_heard("destroyed " + std::to_string(child)); }));
    EXPECT_TRUE(this->loop.has_heard("destroyed " + std::to_string(parent)));
    EXPECT_EQ(runtime.window(child), nullptr);
    EXPECT_NE(runtime.window(other), nullptr);
  });
}

}  // namespace talvenor::contract
