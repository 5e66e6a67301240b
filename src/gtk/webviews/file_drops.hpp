#pragma once

#include <webkit2/webkit2.h>

#include "platform/drag_event.hpp"

namespace talvenor::gtk {

// Takes every drag over the web view for the shell until the view is
// destroyed (the engine's own drag handling is never reached): the handler
// hears of the pointer's place, a drop and the local paths of dropped files.
void attach_file_drops(WebKitWebView* view, platform::DragHandler handler);

}  // namespace talvenor::gtk
