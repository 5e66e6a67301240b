#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/events/event_bus.hpp"
#include "platform/drag_event.hpp"
#include "platform/window_event.hpp"

namespace talvenor::presentation {

// Event names of window happenings.
inline constexpr std::string_view resized_event = "varlo://resize";
inline constexpr std::string_view moved_event = "varlo://move";
inline constexpr std::string_view close_requested_event = "varlo://close-requested";
inline constexpr std::string_view destroyed_event = "varlo://destroyed";
inline constexpr std::string_view focused_event = "varlo://focus";
inline constexpr std::string_view blurred_event = "varlo://blur";
inline constexpr std::string_view scale_changed_event = "varlo://scale-change";
inline constexpr std::string_view theme_changed_event = "varlo://theme-changed";
inline constexpr std::string_view window_created_event = "varlo://window-created";
inline constexpr std::string_view webview_created_event = "varlo://webview-created";

// Turns what native windows report into events on the bus, addressed to the
// window's listeners, and keeps what each window last reported. Main thread
// only.
class WindowEventEmitter {
 public:
  explicit WindowEventEmitter(commands::EventBus& bus) : bus_(bus) {}

  void window_event(const std::string& window_label, const platform::WindowEvent& event);

  // Emits the close request; true when a page listener of this window holds
  // it open (one registered for the window itself, not one for any).
  bool close_requested(const std::string& window_label);

  // Emits the destruction to the window's listeners, then forgets them: the
  // page listeners of its web views and its native handlers.
  void destroyed(const std::string& window_label, const std::vector<std::string>& webview_labels);

  // A drag over the web view that fills the window. When all the window's web
  // views carry its label, the drag goes to every listener of that label.
  void window_drag(const std::string& window_label, bool webviews_share_label,
                   const platform::DragEvent& event);
  // A drag over a web view placed inside a window.
  void webview_drag(const std::string& webview_label, const platform::DragEvent& event);

  void created(std::string_view notice, const std::string& label);

 private:
  struct Reported {
    std::optional<platform::LogicalPosition> position;
    std::optional<double> scale;
    std::optional<platform::Theme> theme;
  };

  void to_window(const std::string& window_label, std::string_view event, const commands::Payload& payload);
  void moved(const std::string& window_label, const platform::WindowMoved& move);

  commands::EventBus& bus_;
  std::map<std::string, Reported, std::less<>> reported_;
};

}  // namespace talvenor::presentation
