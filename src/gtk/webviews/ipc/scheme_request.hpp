#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>

#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// Reads method, URI, headers and the whole body of a scheme request.
platform::SchemeRequest read_scheme_request(WebKitURISchemeRequest* request);

// Hands the read request to the handler with a one-shot responder. The
// responder may be called on any thread. An answer given on the main thread
// finishes the request at once; one given on another thread while this call
// still waits for it (a short bounded wait, ended early as soon as anything
// is posted to the main thread) is finished here, inside the engine's
// callback, unless something was posted to the main thread meanwhile, which
// then goes first; a later one is handed to the main thread through the
// runtime's queue. Dropping the responder unanswered leaves the request
// unanswered.
void serve_scheme_request(WebKitURISchemeRequest* request, platform::SchemeRequest read,
                          platform::ShellRuntime& runtime, const platform::SchemeHandler& handler);

}  // namespace talvenor::gtk
