#pragma once

#include <webkit2/webkit2.h>

namespace talvenor::gtk {

// Answers the web view's permission requests until it is destroyed: a camera,
// microphone or screen request asks the user in a dialog over the view's
// window, and is denied unless allowed there; every other request keeps the
// engine's answer, which is no.
void attach_permission_answers(WebKitWebView* view);

}  // namespace talvenor::gtk
