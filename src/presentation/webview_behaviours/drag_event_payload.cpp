#include "presentation/webview_behaviours/drag_event_payload.hpp"

#include "bridge/text/utf8.hpp"

namespace talvenor::presentation {

std::string_view drag_event_name(platform::DragPhase phase) {
  switch (phase) {
    case platform::DragPhase::enter:
      return "varlo://drag-enter";
    case platform::DragPhase::over:
      return "varlo://drag-over";
    case platform::DragPhase::drop:
      return "varlo://drag-drop";
    case platform::DragPhase::leave:
      return "varlo://drag-leave";
  }
  return {};
}

std::expected<nlohmann::json, std::string> drag_event_payload(const platform::DragEvent& event) {
  if (event.phase == platform::DragPhase::leave) return nlohmann::json(nullptr);
  // Stored as doubles, the numbers are written with a fraction even when whole.
  nlohmann::json payload = {{"position", {{"x", event.position.x}, {"y", event.position.y}}}};
  if (event.phase == platform::DragPhase::over) return payload;
  auto& paths = payload["paths"] = nlohmann::json::array();
  for (const auto& path : event.paths) {
    if (!bridge::is_valid_utf8(path)) return std::unexpected("a dragged path is not UTF-8 text");
    paths.push_back(path);
  }
  return payload;
}

}  // namespace talvenor::presentation
