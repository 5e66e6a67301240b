#include "gtk/windows/gtk_window_reports.hpp"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string_view>
#include <utility>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/x11/x11_window_geometry.hpp"

namespace talvenor::gtk {
namespace {

bool ends_with_ignoring_case(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::ranges::equal(text.substr(text.size() - end.size()), end, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

platform::Theme desktop_theme(GtkSettings* settings) {
  gboolean prefers_dark = FALSE;
  gchar* name = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefers_dark, "gtk-theme-name", &name,
               nullptr);
  const GCharPtr owned(name);
  const std::string_view theme_name = name ? name : "";
  // Dark variants are named "Theme-dark", or "Theme:dark" as GTK_THEME spells them.
  const bool dark = prefers_dark || ends_with_ignoring_case(theme_name, "-dark") ||
                    ends_with_ignoring_case(theme_name, ":dark");
  return dark ? platform::Theme::dark : platform::Theme::light;
}

WindowReports::WindowReports(GtkWindow* window, platform::Theme theme, Report report)
    : window_(window), report_(std::move(report)), theme_(theme) {
  size_ = content_size();
  scale_ = gtk_widget_get_scale_factor(GTK_WIDGET(window));
  signals_.connect(window, "configure-event", on_configure, this);
  signals_.connect(window, "notify::is-active", on_active, this);
  signals_.connect(window, "notify::scale-factor", on_scale, this);
  signals_.connect(window, "destroy", on_destroy, this);
}

void WindowReports::theme_is(platform::Theme theme) {
  if (theme == theme_) return;
  theme_ = theme;
  report(platform::WindowThemeChanged{theme});
}

// The menu bar is part of the content here, so the content is the whole of
// the window inside its frame.
platform::LogicalSize WindowReports::content_size() const {
  // Exact on X11, where at scale 2 the window may be an odd number of device
  // pixels that GDK rounds.
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window_));
  if (const auto rect = gtk_widget_get_mapped(GTK_WIDGET(window_)) ? x11_window_rect(native) : std::nullopt) {
    return {rect->width / scale(), rect->height / scale()};
  }
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  return {static_cast<double>(width), static_cast<double>(height)};
}

double WindowReports::scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

void WindowReports::report(const platform::WindowEvent& event) {
  // The shell may close the window in answer to an earlier report.
  if (live_) report_(event);
}

gboolean WindowReports::on_configure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<WindowReports*>(data);
  GdkWindow* native = gtk_widget_get_window(widget);
  if (!native || event->window != native) return GDK_EVENT_PROPAGATE;

  // The size is the one GDK took from the newest configure it has read, which
  // may be later than this one: a burst of them reports its last size once.
  const platform::LogicalSize size = self->content_size();
  if (size != self->size_) {
    self->size_ = size;
    self->report(platform::WindowResized{size, self->scale()});
  }
  // Whether the window was moved, or a resize moved its top-left corner, the
  // configure itself does not say; the shell drops positions it already had.
  if (self->live_) {
    const double scale = self->scale();
    if (const auto framed = x11_framed_rect(native)) {
      self->report(platform::WindowMoved{{framed->x / scale, framed->y / scale}, scale});
    } else {
      GdkRectangle frame{};
      gdk_window_get_frame_extents(native, &frame);
      self->report(
          platform::WindowMoved{{static_cast<double>(frame.x), static_cast<double>(frame.y)}, scale});
    }
  }
  // GtkWindow's own handler lays the window out at its new size.
  return GDK_EVENT_PROPAGATE;
}

void WindowReports::on_active(GObject* window, GParamSpec*, gpointer data) {
  auto* self = static_cast<WindowReports*>(data);
  if (gtk_window_is_active(GTK_WINDOW(window))) {
    self->report(platform::WindowFocused{});
  } else {
    self->report(platform::WindowBlurred{});
  }
}

void WindowReports::on_scale(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WindowReports*>(data);
  // Compared with the last scale known, so that a notification that changes
  // nothing reports nothing.
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(self->window_));
  if (scale == self->scale_) return;
  self->scale_ = scale;
  self->report(platform::WindowScaleChanged{static_cast<double>(scale), self->content_size()});
}

void WindowReports::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<WindowReports*>(data);
  self->live_ = false;
  // What GTK signals while it takes the window apart is no news of the window.
  self->signals_.disconnect_all();
}

}  // namespace talvenor::gtk
