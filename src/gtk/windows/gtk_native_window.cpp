#include "gtk/windows/gtk_native_window.hpp"

#include <gdk/gdkwayland.h>

#include <algorithm>
#include <array>
#include <utility>

#include "gtk/desktop/gdk_monitors.hpp"
#include "gtk/desktop/gdk_pointer.hpp"
#include "gtk/desktop/rgba_pixbuf.hpp"
#include "gtk/glib/toolkit_ptrs.hpp"
#include "gtk/windows/gtk_window_reports.hpp"
#include "gtk/windows/whole_pixels.hpp"
#include "gtk/x11/x11_monitor_geometry.hpp"
#include "gtk/x11/x11_window_geometry.hpp"

namespace talvenor::gtk {
namespace {

constexpr std::string_view not_shown_error = "the window is not shown";
constexpr std::string_view capture_protection_error =
    "this desktop offers no way to keep a window out of screen captures";

platform::LogicalPosition position_of(int x, int y) {
  return {static_cast<double>(x), static_cast<double>(y)};
}
platform::LogicalSize size_of(int width, int height) {
  return {static_cast<double>(width), static_cast<double>(height)};
}

constexpr std::array<std::pair<platform::ResizeEdge, GdkWindowEdge>, 8> window_edges = {{
    {platform::ResizeEdge::east, GDK_WINDOW_EDGE_EAST},
    {platform::ResizeEdge::north, GDK_WINDOW_EDGE_NORTH},
    {platform::ResizeEdge::north_east, GDK_WINDOW_EDGE_NORTH_EAST},
    {platform::ResizeEdge::north_west, GDK_WINDOW_EDGE_NORTH_WEST},
    {platform::ResizeEdge::south, GDK_WINDOW_EDGE_SOUTH},
    {platform::ResizeEdge::south_east, GDK_WINDOW_EDGE_SOUTH_EAST},
    {platform::ResizeEdge::south_west, GDK_WINDOW_EDGE_SOUTH_WEST},
    {platform::ResizeEdge::west, GDK_WINDOW_EDGE_WEST},
}};

constexpr std::array<std::pair<GdkGrabStatus, std::string_view>, 5> grab_failures = {{
    {GDK_GRAB_ALREADY_GRABBED, "another program holds the pointer"},
    {GDK_GRAB_INVALID_TIME, "the pointer was taken more recently"},
    {GDK_GRAB_NOT_VIEWABLE, not_shown_error},
    {GDK_GRAB_FROZEN, "another grab has frozen the pointer"},
    {GDK_GRAB_FAILED, "the pointer could not be grabbed"},
}};

std::string grab_failure(GdkGrabStatus status) {
  const auto* found =
      std::ranges::find(grab_failures, status, &std::pair<GdkGrabStatus, std::string_view>::first);
  return std::string(found == grab_failures.end() ? grab_failures.back().second : found->second);
}

// "rgba(r,g,b,a)" with the alpha written the same whatever the locale.
std::string css_colour(const platform::Colour& colour) {
  char alpha[G_ASCII_DTOSTR_BUF_SIZE];
  g_ascii_formatd(alpha, sizeof alpha, "%.4f", colour.alpha / 255.0);
  return "rgba(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
         std::to_string(colour.blue) + "," + alpha + ")";
}

// The monitor's work area in device pixels: as the window system gives it,
// else GDK's logical one scaled.
DeviceRect device_work_area(GdkMonitor* monitor) {
  if (const auto device = x11_monitor_areas(monitor)) return device->work_area;
  GdkRectangle logical{};
  gdk_monitor_get_workarea(monitor, &logical);
  const int scale = gdk_monitor_get_scale_factor(monitor);
  return {logical.x * scale, logical.y * scale, logical.width * scale, logical.height * scale};
}

}  // namespace

GtkNativeWindow::GtkNativeWindow(GtkWindow* window, const platform::WindowSpec& made_with,
                                 LauncherEntry& launcher)
    : window_(window),
      launcher_(launcher),
      maximizable_(made_with.maximizable),
      minimizable_(made_with.minimizable),
      always_on_top_(made_with.always_on_top) {
  platform::SizeConstraints constraints;
  if (made_with.min_inner_size) {
    constraints.min_width = made_with.min_inner_size->width;
    constraints.min_height = made_with.min_inner_size->height;
  }
  if (made_with.max_inner_size) {
    constraints.max_width = made_with.max_inner_size->width;
    constraints.max_height = made_with.max_inner_size->height;
  }
  set_size_constraints(constraints);
  if (made_with.background_colour) set_background_colour(made_with.background_colour);
  signals_.connect(window, "realize", on_realize, this);
}

double GtkNativeWindow::scale_factor() const { return gtk_widget_get_scale_factor(GTK_WIDGET(window_)); }

platform::LogicalPosition GtkNativeWindow::content_offset() const {
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_));
  if (!content) return {};
  GtkAllocation allocation{};
  gtk_widget_get_allocation(content, &allocation);
  return position_of(allocation.x, allocation.y);
}

std::optional<DeviceRect> GtkNativeWindow::shown_rect() const {
  if (!native() || !gtk_widget_get_mapped(GTK_WIDGET(window_))) return std::nullopt;
  return x11_window_rect(native());
}

std::optional<DeviceRect> GtkNativeWindow::shown_frame() const {
  if (!native() || !gtk_widget_get_mapped(GTK_WIDGET(window_))) return std::nullopt;
  return x11_framed_rect(native());
}

platform::LogicalPosition GtkNativeWindow::inner_position() const {
  const platform::LogicalPosition offset = content_offset();
  if (const auto rect = shown_rect()) {
    const double scale = scale_factor();
    return {rect->x / scale + offset.x, rect->y / scale + offset.y};
  }
  int x = 0;
  int y = 0;
  if (!native()) {
    gtk_window_get_position(window_, &x, &y);
    return position_of(x, y);
  }
  gdk_window_get_origin(native(), &x, &y);
  return {x + offset.x, y + offset.y};
}

platform::LogicalPosition GtkNativeWindow::outer_position() const {
  if (const auto frame = shown_frame()) {
    const double scale = scale_factor();
    return {frame->x / scale, frame->y / scale};
  }
  if (!native()) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(window_, &x, &y);
    return position_of(x, y);
  }
  GdkRectangle frame{};
  gdk_window_get_frame_extents(native(), &frame);
  return position_of(frame.x, frame.y);
}

// The menu bar is part of the content here, so the content is the whole of
// the window inside its frame.
platform::LogicalSize GtkNativeWindow::inner_size() const {
  if (const auto rect = shown_rect()) {
    const double scale = scale_factor();
    return {rect->width / scale, rect->height / scale};
  }
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  return size_of(width, height);
}

platform::LogicalSize GtkNativeWindow::outer_size() const {
  if (const auto frame = shown_frame()) {
    const double scale = scale_factor();
    return {frame->width / scale, frame->height / scale};
  }
  if (!native()) return inner_size();
  GdkRectangle frame{};
  gdk_window_get_frame_extents(native(), &frame);
  return size_of(frame.width, frame.height);
}

platform::WindowState GtkNativeWindow::state() const {
  // Before GTK makes the window system's window, nothing has been applied yet.
  const GdkWindowState native_state = native() ? gdk_window_get_state(native()) : GdkWindowState{};
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_));
  return {
      .fullscreen = (native_state & GDK_WINDOW_STATE_FULLSCREEN) != 0,
      .minimized = (native_state & GDK_WINDOW_STATE_ICONIFIED) != 0,
      .maximized = gtk_window_is_maximized(window_) != FALSE,
      .focused = gtk_window_is_active(window_) != FALSE,
      .decorated = gtk_window_get_decorated(window_) != FALSE,
      .resizable = gtk_window_get_resizable(window_) != FALSE,
      .maximizable = maximizable_,
      .minimizable = minimizable_,
      .closable = gtk_window_get_deletable(window_) != FALSE,
      .visible = gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE,
      .enabled = !content || gtk_widget_get_sensitive(content),
      // GDK does not follow the window manager's "above" state: the request stands for it.
      .always_on_top = always_on_top_,
  };
}

std::string GtkNativeWindow::title() const {
  const char* title = gtk_window_get_title(window_);
  return title ? title : "";
}

platform::Theme GtkNativeWindow::theme() const {
  return desktop_theme(gtk_widget_get_settings(GTK_WIDGET(window_)));
}

std::optional<platform::Monitor> GtkNativeWindow::current_monitor() const {
  if (!native() || !gtk_widget_get_visible(GTK_WIDGET(window_))) return std::nullopt;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  return describe_monitor(display, gdk_display_get_monitor_at_window(display, native()));
}

std::expected<void, std::string> GtkNativeWindow::set_flag(platform::WindowFlag flag, bool on) {
  switch (flag) {
    case platform::WindowFlag::resizable:
      gtk_window_set_resizable(window_, on);
      break;
    case platform::WindowFlag::maximizable:
      maximizable_ = on;
      apply_functions();
      break;
    case platform::WindowFlag::minimizable:
      minimizable_ = on;
      apply_functions();
      break;
    case platform::WindowFlag::closable:
      // GTK sets the window's functions anew for this: ours go back on top.
      gtk_window_set_deletable(window_, on);
      apply_functions();
      break;
    case platform::WindowFlag::enabled:
      if (GtkWidget* content = gtk_bin_get_child(GTK_BIN(window_))) gtk_widget_set_sensitive(content, on);
      break;
    case platform::WindowFlag::focusable:
      gtk_window_set_accept_focus(window_, on);
      break;
    case platform::WindowFlag::decorations:
      gtk_window_set_decorated(window_, on);
      break;
    case platform::WindowFlag::shadow:
      // The window manager draws the shadow, if any.
      break;
    case platform::WindowFlag::always_on_top:
      always_on_top_ = on;
      gtk_window_set_keep_above(window_, on);
      break;
    case platform::WindowFlag::always_on_bottom:
      gtk_window_set_keep_below(window_, on);
      break;
    case platform::WindowFlag::visible_on_all_workspaces:
      on ? gtk_window_stick(window_) : gtk_window_unstick(window_);
      break;
    case platform::WindowFlag::content_protected:
      // Claiming it would report a failure as a success.
      if (on) return std::unexpected(std::string(capture_protection_error));
      break;
    case platform::WindowFlag::skip_taskbar:
      gtk_window_set_skip_taskbar_hint(window_, on);
      break;
    case platform::WindowFlag::fullscreen:
    case platform::WindowFlag::simple_fullscreen:
      on ? gtk_window_fullscreen(window_) : gtk_window_unfullscreen(window_);
      break;
    case platform::WindowFlag::cursor_grab:
      return set_cursor_grab(on);
    case platform::WindowFlag::cursor_visible:
      cursor_visible_ = on;
      apply_cursor();
      break;
    case platform::WindowFlag::ignore_cursor_events:
      if (on) {
        // An empty input shape: every press and motion goes to what is below.
        const CairoRegionPtr nowhere(cairo_region_create());
        gtk_widget_input_shape_combine_region(GTK_WIDGET(window_), nowhere.get());
      } else {
        gtk_widget_input_shape_combine_region(GTK_WIDGET(window_), nullptr);
      }
      break;
  }
  return {};
}

std::expected<void, std::string> GtkNativeWindow::set_cursor_grab(bool on) {
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window_)));
  if (!seat) return std::unexpected(std::string("no pointer to grab"));
  if (!on) {
    gdk_seat_ungrab(seat);
    return {};
  }
  if (!native() || !gtk_widget_get_mapped(GTK_WIDGET(window_)))
    return std::unexpected(std::string(not_shown_error));
  const GdkGrabStatus status = gdk_seat_grab(seat, native(), GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr,
                                             nullptr, nullptr, nullptr);
  if (status != GDK_GRAB_SUCCESS) return std::unexpected(grab_failure(status));
  return {};
}

void GtkNativeWindow::set_title(std::string_view title) {
  gtk_window_set_title(window_, std::string(title).c_str());
}

void GtkNativeWindow::set_inner_size(platform::LogicalSize size) {
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  // GTK keeps the size asked for and asks for it again whenever the bounds
  // change: a size the bounds refused would come back once they are lifted.
  // What is kept is the size the window takes.
  const auto within = [](double side, std::optional<double> least, std::optional<double> most) {
    if (most) side = std::min(side, *most);
    if (least) side = std::max(side, *least);
    return side;
  };
  const double width = within(size.width, constraints_.min_width, constraints_.max_width);
  const double height = within(size.height, constraints_.min_height, constraints_.max_height);
  gtk_window_resize(window_, window_side(width, scale), window_side(height, scale));
}

void GtkNativeWindow::set_size_constraints(const platform::SizeConstraints& constraints) {
  constraints_ = constraints;
  // GDK takes both bounds of a kind or neither: a missing one is no bound.
  GdkGeometry geometry{};
  int hints = 0;
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  if (constraints.min_width || constraints.min_height) {
    geometry.min_width = window_side(constraints.min_width.value_or(0), scale, 0);
    geometry.min_height = window_side(constraints.min_height.value_or(0), scale, 0);
    hints |= GDK_HINT_MIN_SIZE;
  }
  if (constraints.max_width || constraints.max_height) {
    geometry.max_width = window_side(constraints.max_width.value_or(largest_extent), scale);
    geometry.max_height = window_side(constraints.max_height.value_or(largest_extent), scale);
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window_, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
}

void GtkNativeWindow::set_outer_position(platform::LogicalPosition position) {
  const double scale = scale_factor();
  move_frame(whole_pixels(position.x * scale), whole_pixels(position.y * scale));
}

std::expected<void, std::string> GtkNativeWindow::set_cursor_icon(std::string_view css_name) {
  const std::string name(css_name);
  auto cursor = GObjectPtr<GdkCursor>::adopt(
      gdk_cursor_new_from_name(gtk_widget_get_display(GTK_WIDGET(window_)), name.c_str()));
  if (!cursor) return std::unexpected("the desktop has no cursor named " + name);
  cursor_name_ = name;
  apply_cursor();
  return {};
}

std::expected<void, std::string> GtkNativeWindow::set_cursor_position(platform::LogicalPosition position) {
  // GDK would do nothing there and say nothing of it.
  if (GDK_IS_WAYLAND_DISPLAY(gtk_widget_get_display(GTK_WIDGET(window_)))) {
    return std::unexpected(std::string("this desktop does not let a program move the pointer"));
  }
  if (!native() || !gtk_widget_get_mapped(GTK_WIDGET(window_)))
    return std::unexpected(std::string(not_shown_error));
  GdkDevice* pointer = display_pointer(gtk_widget_get_display(GTK_WIDGET(window_)));
  if (!pointer) return std::unexpected(std::string("no pointer to move"));
  const platform::LogicalPosition origin = inner_position();
  const double scale = scale_factor();
  // On X11 to the device pixel asked for; GDK warps by whole logical pixels.
  if (x11_warp_pointer(native(), whole_pixels((origin.x + position.x) * scale),
                       whole_pixels((origin.y + position.y) * scale))) {
    return {};
  }
  gdk_device_warp(pointer, gdk_window_get_screen(native()), whole_pixels(origin.x + position.x),
                  whole_pixels(origin.y + position.y));
  return {};
}

void GtkNativeWindow::set_theme(std::optional<platform::Theme> theme) {
  GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(window_));
  if (!settings) return;
  constexpr const char* prefer_dark = "gtk-application-prefer-dark-theme";
  if (!theme) {
    // Back to what the desktop's settings say.
    gtk_settings_reset_property(settings, prefer_dark);
    return;
  }
  const gboolean dark = *theme == platform::Theme::dark ? TRUE : FALSE;
  gboolean current = FALSE;
  g_object_get(settings, prefer_dark, &current, nullptr);
  if (current != dark) g_object_set(settings, prefer_dark, dark, nullptr);
}

void GtkNativeWindow::set_background_colour(std::optional<platform::Colour> colour) {
  // A style of this window's own, so that other windows keep theirs.
  GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window_));
  if (background_) {
    gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(background_.get()));
    background_ = {};
  }
  if (!colour) return;
  auto provider = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
  const std::string css = "window { background-color: " + css_colour(*colour) + "; background-image: none; }";
  if (!gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr)) return;
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  background_ = std::move(provider);
}

std::expected<void, std::string> GtkNativeWindow::set_progress_bar(const platform::ProgressBar& progress) {
  return launcher_.set_progress(progress);
}

std::expected<void, std::string> GtkNativeWindow::set_badge_count(std::optional<std::int64_t> count) {
  return launcher_.set_count(count);
}

void GtkNativeWindow::set_icon(std::span<const std::uint8_t> rgba, std::uint32_t width,
                               std::uint32_t height) {
  // An image without pixels leaves the icon as it was.
  auto icon = pixbuf_from_rgba(rgba, width, height);
  if (icon) gtk_window_set_icon(window_, icon.get());
}

void GtkNativeWindow::request_user_attention(std::optional<platform::AttentionKind> kind) {
  // The window system has one urgency hint for either kind.
  gtk_window_set_urgency_hint(window_, kind.has_value());
}

std::expected<void, std::string> GtkNativeWindow::set_fullscreen_on_monitor(platform::LogicalPosition point) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  const std::optional<int> index = monitor_index(display, monitor_holding(display, point));
  if (!index) return std::unexpected(std::string("no monitor holds that point"));
  gtk_window_fullscreen_on_monitor(window_, gtk_window_get_screen(window_), *index);
  return {};
}

std::expected<void, std::string> GtkNativeWindow::begin_drag(std::optional<GdkWindowEdge> edge) {
  if (!native() || !gtk_widget_get_mapped(GTK_WIDGET(window_)))
    return std::unexpected(std::string(not_shown_error));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  if (!display_pointer(display)) return std::unexpected(std::string("no pointer to drag with"));
  const platform::LogicalPosition from = pointer_position(display);
  const auto x = static_cast<int>(from.x);
  const auto y = static_cast<int>(from.y);
  // The press that asked for it may be long gone: the current time serves.
  const guint32 time = gtk_get_current_event_time();
  if (edge) {
    gtk_window_begin_resize_drag(window_, *edge, GDK_BUTTON_PRIMARY, x, y, time);
  } else {
    gtk_window_begin_move_drag(window_, GDK_BUTTON_PRIMARY, x, y, time);
  }
  return {};
}

std::expected<void, std::string> GtkNativeWindow::start_dragging() { return begin_drag(std::nullopt); }

std::expected<void, std::string> GtkNativeWindow::start_resize_dragging(platform::ResizeEdge edge) {
  const auto* found =
      std::ranges::find(window_edges, edge, &std::pair<platform::ResizeEdge, GdkWindowEdge>::first);
  return begin_drag(found->second);
}

DeviceRect GtkNativeWindow::device_frame() {
  if (const auto placed = shown_frame()) return *placed;
  // Not shown yet: the window manager is asked what frame it will give it.
  gtk_widget_realize(GTK_WIDGET(window_));
  const FrameExtents extents = x11_request_frame_extents(native()).value_or(FrameExtents{});
  const double scale = scale_factor();
  const platform::LogicalSize inner = inner_size();
  return {.width = whole_pixels(inner.width * scale) + extents.left + extents.right,
          .height = whole_pixels(inner.height * scale) + extents.top + extents.bottom};
}

void GtkNativeWindow::move_frame(int x, int y) {
  // A shown window goes to the device pixel asked for, odd ones at scale 2
  // included; GTK places in whole logical pixels, and places a window not
  // shown yet when it shows it.
  if (gtk_widget_get_mapped(GTK_WIDGET(window_)) && x11_move_frame(native(), x, y)) return;
  const double scale = scale_factor();
  gtk_window_move(window_, whole_pixels(x / scale), whole_pixels(y / scale));
}

void GtkNativeWindow::center() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkMonitor* monitor = gtk_widget_get_mapped(GTK_WIDGET(window_))
                            ? gdk_display_get_monitor_at_window(display, native())
                            : main_monitor(display);
  if (!monitor) return;
  // Worked out in device pixels, where the frame and the work area are
  // exact, and only then turned into the window's logical pixels.
  const DeviceRect area = device_work_area(monitor);
  const DeviceRect frame = device_frame();
  move_frame(area.x + (area.width - frame.width) / 2, area.y + (area.height - frame.height) / 2);
}

void GtkNativeWindow::keep_inside_work_area(platform::LogicalSize margin,
                                            std::optional<platform::LogicalPosition> at) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  GdkMonitor* monitor = at ? monitor_holding(display, *at) : nullptr;
  if (!monitor) monitor = main_monitor(display);
  if (!monitor) return;
  const double scale = scale_factor();
  DeviceRect area = device_work_area(monitor);
  area.width = std::max(1, area.width - whole_pixels(margin.width * scale));
  area.height = std::max(1, area.height - whole_pixels(margin.height * scale));
  DeviceRect frame = device_frame();
  const platform::LogicalSize inner = inner_size();
  const int frame_width = frame.width - whole_pixels(inner.width * scale);
  const int frame_height = frame.height - whole_pixels(inner.height * scale);
  if (frame.width > area.width || frame.height > area.height) {
    frame.width = std::min(frame.width, area.width);
    frame.height = std::min(frame.height, area.height);
    gtk_window_resize(window_, std::max(1, whole_pixels((frame.width - frame_width) / scale)),
                      std::max(1, whole_pixels((frame.height - frame_height) / scale)));
  }
  // Only a window placed by the caller is moved; the others are placed by the
  // window manager or centred.
  if (!at) return;
  move_frame(std::clamp(whole_pixels(at->x * scale), area.x, area.x + area.width - frame.width),
             std::clamp(whole_pixels(at->y * scale), area.y, area.y + area.height - frame.height));
}

void GtkNativeWindow::apply_functions() {
  if (!native()) return;
  const bool closable = gtk_window_get_deletable(window_);
  if (maximizable_ && minimizable_ && closable) {
    gdk_window_set_functions(native(), GDK_FUNC_ALL);
    return;
  }
  // The functions allowed, each named: some window managers ignore the other
  // bits next to GDK_FUNC_ALL, which would name the ones taken away. Resizing
  // stays a function; GTK's size hints hold a fixed size.
  int allowed = GDK_FUNC_MOVE | GDK_FUNC_RESIZE;
  if (maximizable_) allowed |= GDK_FUNC_MAXIMIZE;
  if (minimizable_) allowed |= GDK_FUNC_MINIMIZE;
  if (closable) allowed |= GDK_FUNC_CLOSE;
  gdk_window_set_functions(native(), static_cast<GdkWMFunction>(allowed));
}

void GtkNativeWindow::apply_cursor() {
  if (!native()) return;
  const char* name = cursor_visible_ ? cursor_name_.c_str() : "none";
  auto cursor = GObjectPtr<GdkCursor>::adopt(
      gdk_cursor_new_from_name(gtk_widget_get_display(GTK_WIDGET(window_)), name));
  gdk_window_set_cursor(native(), cursor.get());
}

void GtkNativeWindow::on_realize(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkNativeWindow*>(data);
  self->apply_functions();
  self->apply_cursor();
}

}  // namespace talvenor::gtk
