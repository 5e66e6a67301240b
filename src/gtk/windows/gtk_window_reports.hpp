#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "gtk/glib/signal_connection.hpp"
#include "platform/window_event.hpp"

namespace talvenor::gtk {

// The desktop's light or dark preference as GTK's settings hold it: dark when
// the application prefers the dark variant or the theme's name says so.
platform::Theme desktop_theme(GtkSettings* settings);

// Follows one toplevel's native notifications and reports its size, position,
// focus and scale as window events, on the main thread. Nothing is reported
// once the window's destruction has begun.
class WindowReports {
 public:
  using Report = std::function<void(const platform::WindowEvent&)>;

  // Takes the window's size, scale and `theme` as they are now as the last
  // known ones, so that only later changes are reported.
  WindowReports(GtkWindow* window, platform::Theme theme, Report report);
  WindowReports(const WindowReports&) = delete;
  WindowReports& operator=(const WindowReports&) = delete;

  // The desktop's theme is now `theme`: reported if the window had another.
  void theme_is(platform::Theme theme);

 private:
  platform::LogicalSize content_size() const;
  double scale() const;
  void report(const platform::WindowEvent& event);

  static gboolean on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data);
  static void on_active(GObject* window, GParamSpec*, gpointer data);
  static void on_scale(GObject* window, GParamSpec*, gpointer data);
  static void on_destroy(GtkWidget* window, gpointer data);

  GtkWindow* const window_;  // alive until `live_` turns false
  const Report report_;
  platform::LogicalSize size_;
  int scale_ = 1;
  platform::Theme theme_ = platform::Theme::light;
  bool live_ = true;
  SignalConnections signals_;
};

}  // namespace talvenor::gtk
