#include "gtk/x11/x11_window_geometry.hpp"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <chrono>
#include <vector>

#include "gtk/x11/x11_properties.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* frame_extents_atom = "_NET_FRAME_EXTENTS";
constexpr const char* request_frame_extents_atom = "_NET_REQUEST_FRAME_EXTENTS";
// A window manager answers a request for frame extents within milliseconds;
// one that says it can and does not must not hold the window back for long.
constexpr std::chrono::milliseconds frame_extents_patience{250};

bool on_x11(GdkWindow* window) { return window && GDK_IS_X11_WINDOW(window); }

Display* x_display_of(GdkWindow* window) { return GDK_WINDOW_XDISPLAY(window); }

// An X error (a window the server has already let go of) fails the request
// it answers, whose caller then knows nothing, rather than ending the program.
class ErrorTrap {
 public:
  explicit ErrorTrap(GdkWindow* window) : display_(gdk_window_get_display(window)) {
    gdk_x11_display_error_trap_push(display_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  ~ErrorTrap() { gdk_x11_display_error_trap_pop_ignored(display_); }

 private:
  GdkDisplay* display_;
};

std::optional<FrameExtents> read_frame_extents(GdkWindow* window) {
  const std::vector<long> values =
      x11_cardinals(gdk_window_get_display(window), GDK_WINDOW_XID(window), frame_extents_atom);
  if (values.size() != 4) return std::nullopt;
  return FrameExtents{.left = static_cast<int>(values[0]),
                      .right = static_cast<int>(values[1]),
                      .top = static_cast<int>(values[2]),
                      .bottom = static_cast<int>(values[3])};
}

}  // namespace

std::optional<DeviceRect> x11_window_rect(GdkWindow* window) {
  if (!on_x11(window)) return std::nullopt;
  Display* display = x_display_of(window);
  ErrorTrap trap(window);
  Window root = None;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  unsigned border = 0;
  unsigned depth = 0;
  if (!XGetGeometry(display, GDK_WINDOW_XID(window), &root, &x, &y, &width, &height, &border, &depth)) {
    return std::nullopt;
  }
  Window child = None;
  if (!XTranslateCoordinates(display, GDK_WINDOW_XID(window), root, 0, 0, &x, &y, &child))
    return std::nullopt;
  return DeviceRect{.x = x, .y = y, .width = static_cast<int>(width), .height = static_cast<int>(height)};
}

std::optional<FrameExtents> x11_frame_extents(GdkWindow* window) {
  if (!on_x11(window)) return std::nullopt;
  return read_frame_extents(window);
}

std::optional<DeviceRect> x11_framed_rect(GdkWindow* window) {
  auto rect = x11_window_rect(window);
  if (!rect) return std::nullopt;
  const FrameExtents extents = read_frame_extents(window).value_or(FrameExtents{});
  return DeviceRect{.x = rect->x - extents.left,
                    .y = rect->y - extents.top,
                    .width = rect->width + extents.left + extents.right,
                    .height = rect->height + extents.top + extents.bottom};
}

std::optional<FrameExtents> x11_request_frame_extents(GdkWindow* window) {
  if (!on_x11(window)) return std::nullopt;
  if (auto known = read_frame_extents(window)) return known;
  GdkScreen* screen = gdk_window_get_screen(window);
  if (!gdk_x11_screen_supports_net_wm_hint(screen,
                                           gdk_atom_intern_static_string(request_frame_extents_atom))) {
    return std::nullopt;
  }
  Display* display = x_display_of(window);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = GDK_WINDOW_XID(window);
  request.xclient.message_type =
      gdk_x11_get_xatom_by_name_for_display(gdk_window_get_display(window), request_frame_extents_atom);
  request.xclient.format = 32;
  XSendEvent(display, GDK_WINDOW_XID(gdk_screen_get_root_window(screen)), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &request);
  // The answer is a property the window manager sets; the events GDK reads
  // are left alone.
  const auto deadline = std::chrono::steady_clock::now() + frame_extents_patience;
  while (std::chrono::steady_clock::now() < deadline) {
    XSync(display, False);
    if (auto extents = read_frame_extents(window)) return extents;
    g_usleep(1000);
  }
  return std::nullopt;
}

bool x11_move_frame(GdkWindow* window, int x, int y) {
  if (!on_x11(window)) return false;
  // With the window's north-west gravity the window manager puts the frame's
  // corner where the window is asked to go.
  ErrorTrap trap(window);
  XMoveWindow(x_display_of(window), GDK_WINDOW_XID(window), x, y);
  return true;
}

bool x11_warp_pointer(GdkWindow* window, int x, int y) {
  if (!on_x11(window)) return false;
  Display* display = x_display_of(window);
  ErrorTrap trap(window);
  XWarpPointer(display, None, GDK_WINDOW_XID(gdk_screen_get_root_window(gdk_window_get_screen(window))), 0, 0,
               0, 0, x, y);
  XFlush(display);
  return true;
}

}  // namespace talvenor::gtk
