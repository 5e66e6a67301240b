#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

#include "gtk/webviews/web_contexts/web_contexts.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

using SchemeHandlerList = std::vector<std::pair<std::string, platform::SchemeHandler>>;

// Registers each scheme on the web context, once per context: secure, so that
// pages on https may call it, and CORS-enabled, for fetch(). A request is
// dispatched to the scheme's handler of the web view that sent it (see
// attach_scheme_handlers), credited to the document the view shows when its
// Origin is that document's (see scheme_request_document), and answered
// through `runtime`'s queue.
void register_schemes(WebContexts::Context& context, const SchemeHandlerList& schemes,
                      platform::ShellRuntime& runtime);

// Gives the web view the handlers its requests are dispatched to (the first
// of a scheme named twice). They go when the view is destroyed; a request
// after that, or for a scheme the view has no handler of, fails.
void attach_scheme_handlers(WebKitWebView* view, SchemeHandlerList schemes);

}  // namespace talvenor::gtk
