#pragma once

#include <glib.h>

#include <functional>

#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {

// Runs a callback on the main loop's thread after wake() is called from any
// thread. Wakes that come before the callback runs are folded into one run;
// a wake during the run schedules another. The source is made once and kept,
// so a wake allocates nothing and leaves the loop's source list alone: it
// only marks the source ready and wakes the loop.
class WakeSource {
 public:
  WakeSource(int priority, std::function<void()> on_wake);
  ~WakeSource();
  WakeSource(const WakeSource&) = delete;
  WakeSource& operator=(const WakeSource&) = delete;

  // Safe on any thread.
  void wake() { g_source_set_ready_time(source_.get(), 0); }

 private:
  std::function<void()> on_wake_;
  GSourcePtr source_;
};

}  // namespace talvenor::gtk
