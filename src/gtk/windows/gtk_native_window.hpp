#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "gtk/desktop/launcher_entry.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "gtk/x11/x11_window_geometry.hpp"
#include "platform/native_window.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// A GTK window's own operations. The window and the launcher entry must
// outlive the handle. What GTK does not report back (whether the window may
// be maximized or minimized or is kept above the others, its size bounds,
// the cursor asked for) is kept here, starting from what the window was made
// with.
class GtkNativeWindow final : public platform::NativeWindow {
 public:
  GtkNativeWindow(GtkWindow* window, const platform::WindowSpec& made_with, LauncherEntry& launcher);
  GtkNativeWindow(const GtkNativeWindow&) = delete;
  GtkNativeWindow& operator=(const GtkNativeWindow&) = delete;

  double scale_factor() const override;
  platform::LogicalPosition inner_position() const override;
  platform::LogicalPosition outer_position() const override;
  platform::LogicalSize inner_size() const override;
  platform::LogicalSize outer_size() const override;
  platform::WindowState state() const override;
  std::string title() const override;
  platform::Theme theme() const override;
  std::optional<platform::Monitor> current_monitor() const override;
  platform::SizeConstraints size_constraints() const override { return constraints_; }

  std::expected<void, std::string> set_flag(platform::WindowFlag flag, bool on) override;
  void set_title(std::string_view title) override;
  void set_inner_size(platform::LogicalSize size) override;
  void set_size_constraints(const platform::SizeConstraints& constraints) override;
  void set_outer_position(platform::LogicalPosition position) override;
  std::expected<void, std::string> set_cursor_icon(std::string_view css_name) override;
  std::expected<void, std::string> set_cursor_position(platform::LogicalPosition position) override;
  // GTK 3 keeps the dark preference for the whole program, so every window
  // takes it; the settings' change is reported to each window as a new theme.
  void set_theme(std::optional<platform::Theme> theme) override;
  void set_background_colour(std::optional<platform::Colour> colour) override;
  std::expected<void, std::string> set_progress_bar(const platform::ProgressBar& progress) override;
  std::expected<void, std::string> set_badge_count(std::optional<std::int64_t> count) override;
  void set_icon(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) override;
  void request_user_attention(std::optional<platform::AttentionKind> kind) override;
  std::expected<void, std::string> set_fullscreen_on_monitor(platform::LogicalPosition point) override;
  std::expected<void, std::string> start_dragging() override;
  std::expected<void, std::string> start_resize_dragging(platform::ResizeEdge edge) override;

  void show() override { gtk_widget_show(GTK_WIDGET(window_)); }
  void hide() override { gtk_widget_hide(GTK_WIDGET(window_)); }
  // In the work area of the monitor that holds the window, or of the main
  // monitor before it is shown, so that its frame is in the middle.
  void center() override;
  // Before the window is shown: makes it small enough for its frame to fit
  // the work area less the margin, and moves it inside when it was placed at
  // `at` (its frame's corner).
  void keep_inside_work_area(platform::LogicalSize margin, std::optional<platform::LogicalPosition> at);
  void focus() override { gtk_window_present(window_); }
  void maximize() override { gtk_window_maximize(window_); }
  void unmaximize() override { gtk_window_unmaximize(window_); }
  void minimize() override { gtk_window_iconify(window_); }
  void unminimize() override {
    gtk_window_deiconify(window_);
    gtk_window_present(window_);
  }

 private:
  // The window system's window, once GTK has made it.
  GdkWindow* native() const { return gtk_widget_get_window(GTK_WIDGET(window_)); }
  // The content area's top-left corner within the window's own GdkWindow.
  platform::LogicalPosition content_offset() const;
  // Where the shown window, and its frame, are in device pixels; none while
  // it is not shown, or off X11.
  std::optional<DeviceRect> shown_rect() const;
  std::optional<DeviceRect> shown_frame() const;
  // The frame in device pixels, shown or not: before it is shown the window
  // manager is asked what frame it will give the window, and only its size
  // is known.
  DeviceRect device_frame();
  // Moves the frame's corner to a device pixel.
  void move_frame(int x, int y);
  std::expected<void, std::string> set_cursor_grab(bool on);
  // The window-manager functions and the cursor, applied again whenever GTK
  // makes the window system's window anew (it sets functions of its own then).
  void apply_functions();
  void apply_cursor();
  std::expected<void, std::string> begin_drag(std::optional<GdkWindowEdge> edge);
  static void on_realize(GtkWidget* widget, gpointer data);

  GtkWindow* window_;
  LauncherEntry& launcher_;
  platform::SizeConstraints constraints_;
  bool maximizable_ = true;
  bool minimizable_ = true;
  bool always_on_top_ = false;
  std::string cursor_name_ = "default";
  bool cursor_visible_ = true;
  GObjectPtr<GtkCssProvider> background_;
  SignalConnections signals_;
};

}  // namespace talvenor::gtk
