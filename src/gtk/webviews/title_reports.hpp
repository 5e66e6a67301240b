#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace talvenor::gtk {

// Tells `report` each new title of the page in the web view, until the view
// is destroyed.
void attach_title_reports(WebKitWebView* view, std::function<void(std::string title)> report);

}  // namespace talvenor::gtk
