/*
 * Turns a window's current getters into one line of text, which the cases stream into their
 * expectations so that a failure shows the whole window and not just the value that differed.
 */
#pragma once

#include <sstream>
#include <string>

#include "platform/native_window.hpp"

namespace talvenor::contract {

// Everything a window's getters say, on one line, for a failing case's message.
inline std::string reading_of(const platform::NativeWindow* live) {
  // Callers pass the result of a lookup directly, and that is null once the window is closed, so
  // the message must not depend on a live window.
  if (!live) return "the window is gone";
  const platform::NativeWindow& window = *live;
  const auto state = window.state();
  const auto inner = window.inner_size();
  const auto outer = window.outer_size();
  const auto at = window.outer_position();
  const auto content_at = window.inner_position();
  const auto limits = window.size_constraints();
  std::ostringstream out;
  // A bound that is not set prints as -1, which no real size can be: a window without bounds reads
  // "min -1x-1, max -1x-1". The flags print as true and false because of boolalpha.
  out << std::boolalpha << "title \"" << window.title() << "\", inner " << inner.width << "x" << inner.height
      << " at " << content_at.x << "," << content_at.y << ", outer " << outer.width << "x" << outer.height
      << " at " << at.x << "," << at.y << ", min " << limits.min_width.value_or(-1) << "x"
      << limits.min_height.value_or(-1) << ", max " << limits.max_width.value_or(-1) << "x"
      << limits.max_height.value_or(-1) << ", visible " << state.visible << ", focused " << state.focused
      << ", decorated " << state.decorated << ", resizable " << state.resizable << ", maximizable "
      << state.maximizable << ", minimizable " << state.minimizable << ", closable " << state.closable
      << ", maximized " << state.maximized << ", minimized " << state.minimized << ", fullscreen "
      << state.fullscreen << ", above " << state.always_on_top << ", dark "
      << (window.theme() == platform::Theme::dark) << ", on a monitor "
      << window.current_monitor().has_value();
  return out.str();
}

}  // namespace talvenor::contract
