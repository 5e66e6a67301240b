#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace talvenor::gtk {

// Brings a web view's page back when its web process ends without the
// program asking (a crash, the memory limit, a kill): the engine leaves the
// view empty, and this reloads what it showed, in place, once the view is on
// the screen. The engine sets up the new process as for any load (the user
// scripts, the message handler, the same web context and so the same
// storage). A page that ends its process again soon after is left as it is,
// and standard error says so once; `label` names the web view there. What
// this keeps lives until the view is destroyed.
void attach_page_recovery(WebKitWebView* view, std::string label);

}  // namespace talvenor::gtk
