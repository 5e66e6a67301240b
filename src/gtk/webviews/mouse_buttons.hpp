#pragma once

#include <webkit2/webkit2.h>

namespace talvenor::gtk {

// Remaps the mouse over the web view until it is destroyed: the back and
// forward buttons reach the page as its own pointer events and never move
// the view's history; buttons past them, and a held middle button, are a
// primary one to the engine; a touchpad pinch does not zoom.
void attach_mouse_buttons(WebKitWebView* view);

}  // namespace talvenor::gtk
