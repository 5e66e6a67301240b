#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/shell_runtime.hpp"

namespace talvenor::contract {

// Where backends differ by nature, not by fault. A case that depends on one
// says so, and a backend without it skips the rest of that case with the
// reason below, so that the difference shows in every run.
enum class Trait {
  // It loads pages in a web engine: scripts run, schemes are fetched, pages
  // post messages.
  runs_pages,
  // Its windows report their own changes (size, position, focus) to the
  // loop's observer.
  reports_changes,
};

constexpr std::string_view without(Trait trait) {
  switch (trait) {
    case Trait::runs_pages:
      return "it runs no web engine: it keeps what a web view was made with, and no page ever loads";
    case Trait::reports_changes:
      return "its windows report nothing by themselves: a unit test plays each report the shell hears";
  }
  return "";
}

// Faults a backend is known to have, each being fixed apart from this suite.
// While a backend declares one, the part of the case that shows it is
// skipped with the fault's description; once the fault is gone the case
// fails, so that its mark is taken off.
enum class KnownFault {
  // A window made centred has its content area centred, not its frame.
  centring_at_creation_centres_the_content_area,
  // Tasks posted before run() run before the ready notice.
  tasks_queued_before_the_loop_run_before_ready,
  // A page served by a scheme handler is decoded without the charset its
  // Content-Type header names.
  scheme_pages_ignore_their_charset,
};

constexpr std::string_view describe(KnownFault fault) {
  switch (fault) {
    case KnownFault::centring_at_creation_centres_the_content_area:
      return "a window made centred has its content area centred instead of its frame";
    case KnownFault::tasks_queued_before_the_loop_run_before_ready:
      return "tasks posted before the loop runs run before the ready notice";
    case KnownFault::scheme_pages_ignore_their_charset:
      return "a page served by a scheme handler is decoded without the charset of its Content-Type header";
  }
  return "";
}

// What the window manager was told of a window beyond NativeWindow's getters.
struct WindowHints {
  bool skips_taskbar = false;
  bool kept_above = false;
  bool kept_below = false;
  // The title of the window it belongs to, if any.
  std::optional<std::string> owner_title;
};

// One runtime under test, and what a case needs beside its interface: turning
// its loop until something holds, playing the user, and reading what the
// window system was told. A backend is made afresh for each case.
class RuntimeBackend {
 public:
  virtual ~RuntimeBackend() = default;

  virtual platform::ShellRuntime& runtime() = 0;
  virtual bool has(Trait trait) const = 0;
  virtual bool has(KnownFault fault) const = 0;
  // Turns the loop until `done` holds; false when nothing more can make it
  // hold (the fake: nothing is left queued; a real desktop: a patience well
  // beyond any wait a case has, so a hung case fails instead of stalling).
  virtual bool turn_until(const std::function<bool()>& done) = 0;
  // Whether the desktop has put the window where it stays: shown and, under a
  // window manager that frames windows, framed.
  virtual bool placed(platform::WindowId window) = 0;
  // The user clicks the window's close button.
  virtual void press_close_button(platform::WindowId window) = 0;
  // None when the window is gone.
  virtual std::optional<WindowHints> hints(platform::WindowId window) = 0;
};

}  // namespace talvenor::contract
