#pragma once

#include <webkit2/webkit2.h>

namespace talvenor::gtk {

// Answers the page's script dialogs at once and shows none, until the web
// view is destroyed: alert returns, confirm is false, prompt is null, and
// leaving a page is never held up.
void attach_script_dialogs(WebKitWebView* view);

}  // namespace talvenor::gtk
