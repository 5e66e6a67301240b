#pragma once

#include <webkit2/webkit2.h>

#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// Reads method, URI, headers and the whole body of a scheme request.
platform::SchemeRequest read_scheme_request(WebKitURISchemeRequest* request);

// A one-shot responder for the request. It may be called on any thread: the
// answer is handed to the main thread through the runtime's queue. Dropping
// it unanswered leaves the request unanswered.
platform::SchemeResponder make_scheme_responder(WebKitURISchemeRequest* request, platform::ShellRuntime& runtime);

}  // namespace talvenor::gtk
