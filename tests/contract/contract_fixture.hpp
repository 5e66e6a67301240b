#pragma once

// What every case of the runtime contract works with: the fixture that runs
// a fresh runtime's loop, opens windows and waits for the desktop, and the
// small helpers the cases share.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/loop_record.hpp"
#include "contract/runtime_backend.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::contract {

using platform::LogicalPosition;
using platform::LogicalSize;
using platform::NativeWindow;
using platform::WebViewId;
using platform::WindowId;
using platform::WindowSpec;

// A title no other window of the run has, so that the desktop's side can be
// told which window is which.
inline std::string fresh_title() {
  static int made = 0;
  return "contract window " + std::to_string(++made);
}

// Within a point: toolkits place windows in whole pixels and halve sizes
// with integer division.
inline bool near(LogicalPosition a, LogicalPosition b) {
  return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// Where a frame of `frame` size is centred in a monitor's work area.
inline LogicalPosition centred_in(const platform::Monitor& monitor, LogicalSize frame) {
  return {monitor.work_position.x + (monitor.work_size.width - frame.width) / 2,
          monitor.work_position.y + (monitor.work_size.height - frame.height) / 2};
}

// A window description with only what `set` changes from the defaults.
inline WindowSpec described(const std::function<void(WindowSpec&)>& set) {
  WindowSpec description;
  set(description);
  return description;
}

inline platform::SizeConstraints at_least(double width, double height) {
  platform::SizeConstraints bounds;
  bounds.min_width = width;
  bounds.min_height = height;
  return bounds;
}

inline platform::SizeConstraints at_most(double width, double height) {
  platform::SizeConstraints bounds;
  bounds.max_width = width;
  bounds.max_height = height;
  return bounds;
}

template <class Backend>
class RuntimeContract : public ::testing::Test {
 protected:
  platform::ShellRuntime& runtime() { return backend.runtime(); }
  bool turn_until(const std::function<bool()>& done) { return backend.turn_until(done); }

  // Runs `body` from the loop's ready notice, as the shell's start does, then
  // closes the windows it left open and ends the loop.
  void in_loop(const std::function<void()>& body) {
    loop.ready = [this, &body] {
      body();
      for (const WindowId id : opened) {
        if (runtime().window(id)) runtime().close_window(id);
      }
      runtime().request_exit(0);
    };
    EXPECT_EQ(runtime().run(loop), 0);
  }

  // A window of the case's own, 640 x 480 and with a title of its own unless
  // the description says otherwise; 0 when it could not be made.
  WindowId open(WindowSpec description = {}) {
    if (description.title.empty()) description.title = fresh_title();
    if (description.inner_size == LogicalSize{}) description.inner_size = {640, 480};
    const auto made = runtime().create_window(description);
    if (!made) {
      ADD_FAILURE() << "create_window failed: " << made.error();
      return 0;
    }
    opened.push_back(*made);
    return *made;
  }

  // Turns the loop until the window is on a monitor where the desktop put it.
  bool shown(WindowId id) {
    return turn_until([this, id] {
      const NativeWindow* window = runtime().window(id);
      return window && window->state().visible && window->current_monitor() && backend.placed(id);
    });
  }

  // Turns the loop until a task posted now has run, and what was queued
  // before it with it.
  void settle() {
    const auto ran = std::make_shared<bool>(false);
    ASSERT_TRUE(runtime().post([ran] { *ran = true; }));
    ASSERT_TRUE(turn_until([ran] { return *ran; })) << "a posted task never ran";
  }

  // A check that a backend's known fault breaks: where the backend declares
  // the fault, it is reported instead of failed while it shows, and failed
  // once it is gone so that the mark comes off.
  void expect_unless_known(KnownFault fault, bool holds, const std::string& reading) {
    if (!backend.has(fault)) {
      EXPECT_TRUE(holds) << reading;
    } else if (holds) {
      ADD_FAILURE() << "the known fault \"" << describe(fault)
                    << "\" no longer shows: take it off the backend's list";
    } else {
      RecordProperty("known_fault", std::string(describe(fault)));
      std::printf("known fault, not failed: %s (%s)\n", std::string(describe(fault)).c_str(),
                  reading.c_str());
    }
  }

  Backend backend;
  LoopRecord loop;
  std::vector<WindowId> opened;
};

TYPED_TEST_SUITE_P(RuntimeContract);

// A case that needs what this backend lacks by nature stops here, saying why.
#define CONTRACT_NEEDS(trait)     \
  if (this->backend.has(trait)) { \
  } else                          \
    GTEST_SKIP() << "this backend differs here: " << without(trait)

}  // namespace talvenor::contract
