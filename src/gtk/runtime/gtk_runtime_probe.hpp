#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor::gtk {

// What a program that tests the GTK runtime needs beside its interface:
// turning the main loop until something holds, playing the user at a
// window's close button, and reading what the window system was told that
// NativeWindow does not report. Only test programs link it.

// Turns the default main loop, from a task or from outside any loop, until
// `done` holds; false when `patience` ran out first. Tasks, native events and
// the engine's replies are dispatched meanwhile, as in run().
bool turn_main_loop_until(const std::function<bool()>& done, std::chrono::milliseconds patience);

// Asks the toplevel titled `title` to close, as a click on its close button
// does; false when there is no such window.
bool press_close_button(std::string_view title);

// Whether the toplevel titled `title` is on screen where the desktop put it:
// shown, and, under a window manager, placed by it. Programs that use it on
// X11 link libX11, which the backend otherwise reaches only through GDK.
bool window_placed(std::string_view title);

// The window manager's view of a toplevel, as the window system holds it.
struct WindowHints {
  bool skips_taskbar = false;
  bool kept_above = false;
  bool kept_below = false;
  bool on_all_workspaces = false;
  // The title of the window it belongs to, if any.
  std::optional<std::string> owner_title;
};

// None when no toplevel has that title.
std::optional<WindowHints> window_hints(std::string_view title);

}  // namespace talvenor::gtk
