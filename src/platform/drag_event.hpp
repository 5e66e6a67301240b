#pragma once

#include <functional>
#include <string>
#include <vector>

namespace talvenor::platform {

// A pointer position in a web view's points, from its top-left corner.
struct ViewPoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const ViewPoint&, const ViewPoint&) = default;
};

enum class DragPhase { enter, over, drop, leave };

// One drag over a web view as the shell reports it. `paths` are the dragged
// files' absolute paths in the order the system lists them (empty when the
// dragged items are not files); they are filled for enter and drop only.
// `position` is unused for leave.
struct DragEvent {
  DragPhase phase = DragPhase::enter;
  std::vector<std::string> paths{};
  ViewPoint position{};
  friend bool operator==(const DragEvent&, const DragEvent&) = default;
};

// Receives the drag events of one web view on the main thread; it must not
// block, since the platform's drag callbacks wait for it.
using DragHandler = std::function<void(DragEvent event)>;

}  // namespace talvenor::platform
