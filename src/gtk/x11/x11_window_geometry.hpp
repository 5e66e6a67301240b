#pragma once

#include <gdk/gdk.h>

#include <optional>

namespace talvenor::gtk {

// Where the X server and the window manager have put a window, in device
// pixels. GDK answers in whole logical pixels, which at scale 2 cannot name
// an odd device pixel: a window manager's 1-pixel border puts the content
// there.
struct DeviceRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// The window manager's frame around a window: its borders and title bar.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The window's own area on the screen; none off X11.
std::optional<DeviceRect> x11_window_rect(GdkWindow* window);

// The frame the window manager has put, or will put, around the window; none
// off X11 or before the window manager has said.
std::optional<FrameExtents> x11_frame_extents(GdkWindow* window);

// The window's area with its frame around it: the window's own area when the
// window manager has not framed it (or there is none); none off X11.
std::optional<DeviceRect> x11_framed_rect(GdkWindow* window);

// The frame the window manager will put around a window it has not shown
// yet: asked of it, and waited for a little. None when it cannot say, or
// there is no window manager.
std::optional<FrameExtents> x11_request_frame_extents(GdkWindow* window);

// Moves the window's frame (the window itself when it has none) to a
// device pixel. False off X11, where the caller moves it by GDK.
bool x11_move_frame(GdkWindow* window, int x, int y);

// Puts the pointer on a device pixel of the window's screen. False off X11.
bool x11_warp_pointer(GdkWindow* window, int x, int y);

}  // namespace talvenor::gtk
