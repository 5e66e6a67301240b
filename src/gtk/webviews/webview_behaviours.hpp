#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "platform/shell_runtime.hpp"
#include "platform/drag_event.hpp"

namespace talvenor::gtk {

// The shell's handlers that the behaviours report to (all may be absent).
struct WebViewBehaviourHandlers {
  std::function<bool(std::string_view url)> navigation;
  platform::DragHandler drag;
  std::function<void(std::string title)> title;
};

// Makes a new web view behave as the shell wants before anything is loaded
// into it: the engine settings its flags call for, then the answers to
// navigation, new-window, download, permission and script-dialog requests,
// the capture of drags and the mouse's extra buttons. What this keeps lives
// until the view is destroyed.
void attach_webview_behaviours(WebKitWebView* view, const platform::WebViewFlags& flags,
                               WebViewBehaviourHandlers handlers);

}  // namespace talvenor::gtk
