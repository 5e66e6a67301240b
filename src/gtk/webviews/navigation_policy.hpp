#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string_view>

namespace talvenor::gtk {

// Answers the web view's policy decisions until it is destroyed: a navigation
// goes ahead when `navigation` allows its URL (every one does without a
// handler); a new window never opens and window.open gets null; a response
// the engine cannot show is dropped, and a download the view starts is
// stopped before anything is written.
void attach_navigation_policy(WebKitWebView* view, std::function<bool(std::string_view url)> navigation);

}  // namespace talvenor::gtk
