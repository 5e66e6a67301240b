#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/window_values.hpp"

namespace talvenor::platform {

// The window's on/off properties that a command sets one at a time.
enum class WindowFlag {
  resizable,
  maximizable,
  minimizable,
  closable,
  enabled,
  focusable,
  decorations,
  shadow,
  always_on_top,
  always_on_bottom,
  visible_on_all_workspaces,
  content_protected,
  skip_taskbar,
  fullscreen,
  simple_fullscreen,
  cursor_grab,
  cursor_visible,
  ignore_cursor_events,
};

// What the window is now, as far as the desktop lets it be known.
struct WindowState {
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  bool enabled = true;
  bool always_on_top = false;
  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// The edge or corner a resize drag pulls.
enum class ResizeEdge { east, north, north_east, north_west, south, south_east, south_west, west };

enum class AttentionKind { critical, informational };

// A task-bar progress indicator; absent members leave the shown one as it is.
struct ProgressBar {
  enum class Status { none, normal, indeterminate, paused, error };
  std::optional<Status> status;
  std::optional<std::uint64_t> progress;  // percent
  friend bool operator==(const ProgressBar&, const ProgressBar&) = default;
};

// The operations of one live native window, in the toolkit's logical pixels
// (the shell converts to and from physical ones with scale_factor()).
// Handed out by the runtime on the main thread and used there at once; never
// kept. Operations that return an error give the platform's reason; the
// shell puts "runtime error: " before it.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual double scale_factor() const = 0;
  // The content area's top-left corner, and the frame's, on the screen.
  virtual LogicalPosition inner_position() const = 0;
  virtual LogicalPosition outer_position() const = 0;
  virtual LogicalSize inner_size() const = 0;
  virtual LogicalSize outer_size() const = 0;
  virtual WindowState state() const = 0;
  virtual std::string title() const = 0;
  virtual Theme theme() const = 0;
  // The monitor that holds most of the window; none while it is not shown.
  virtual std::optional<Monitor> current_monitor() const = 0;
  virtual SizeConstraints size_constraints() const = 0;

  virtual std::expected<void, std::string> set_flag(WindowFlag flag, bool on) = 0;
  virtual void set_title(std::string_view title) = 0;
  virtual void set_inner_size(LogicalSize size) = 0;
  virtual void set_size_constraints(const SizeConstraints& constraints) = 0;
  virtual void set_outer_position(LogicalPosition position) = 0;
  // A CSS cursor name ("default", "pointer", "ew-resize", ...).
  virtual std::expected<void, std::string> set_cursor_icon(std::string_view css_name) = 0;
  // Relative to the content area's top-left corner.
  virtual std::expected<void, std::string> set_cursor_position(LogicalPosition position) = 0;
  // Light or dark; none follows the desktop again.
  virtual void set_theme(std::optional<Theme> theme) = 0;
  // None gives the toolkit's own background back.
  virtual void set_background_colour(std::optional<Colour> colour) = 0;
  virtual std::expected<void, std::string> set_progress_bar(const ProgressBar& progress) = 0;
  // None removes the badge.
  virtual std::expected<void, std::string> set_badge_count(std::optional<std::int64_t> count) = 0;
  // 8-bit RGBA rows, top to bottom; the caller has checked the length.
  virtual void set_icon(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) = 0;
  // None withdraws the request.
  virtual void request_user_attention(std::optional<AttentionKind> kind) = 0;
  // Fullscreen on the monitor that holds the point, in screen coordinates.
  virtual std::expected<void, std::string> set_fullscreen_on_monitor(LogicalPosition point) = 0;
  // Hand the window to the window manager's move or resize, from where the
  // pointer is now, as if its title bar or border had been pressed.
  virtual std::expected<void, std::string> start_dragging() = 0;
  virtual std::expected<void, std::string> start_resize_dragging(ResizeEdge edge) = 0;

  virtual void show() = 0;
  virtual void hide() = 0;
  // In the work area of the monitor that holds it.
  virtual void center() = 0;
  virtual void focus() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
};

}  // namespace talvenor::platform
