#pragma once

#include <string>
#include <vector>

#include "platform/drag_event.hpp"

namespace talvenor::presentation {

// Turns one web view's native drag callbacks into the four drag events, in
// the order enter, over..., then drop or leave. It absorbs what native
// toolkits do differently: no separate entry callback (the first motion
// enters), dragged data that arrives after the motion that asked for it, and
// a leave reported just before a drop on the same view.
class DragSession {
 public:
  explicit DragSession(platform::DragHandler handler) : handler_(std::move(handler)) {}

  // The pointer moved over the view. Returns true when the platform must read
  // the dragged file paths and hand them to paths_read(); entry is reported
  // once they are known.
  bool motion(platform::ViewPoint position, bool offers_files);

  // The paths the platform was asked for. Returns true when this completes a
  // drop, which the platform then ends as accepted.
  bool paths_read(std::vector<std::string> paths);

  // The pointer left the view, or the drag is about to be dropped on it: kept
  // back until settle() shows which.
  void left();

  // The native event is handled: a leave not followed by a drop ends the drag.
  void settle();

  enum class DropStep {
    done,        // reported now: end the drop as accepted
    read_paths,  // read the paths and hand them to paths_read()
    wait,        // the paths are already being read; paths_read() completes it
  };
  DropStep drop(platform::ViewPoint position, bool offers_files);

 private:
  enum class State { outside, reading, inside };

  void emit(platform::DragPhase phase, platform::ViewPoint position, bool with_paths);

  platform::DragHandler handler_;
  State state_ = State::outside;
  bool leave_pending_ = false;
  bool drop_pending_ = false;
  platform::ViewPoint position_{};
  platform::ViewPoint drop_position_{};
  std::vector<std::string> paths_{};
};

}  // namespace talvenor::presentation
