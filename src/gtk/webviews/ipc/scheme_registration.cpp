/*
 * Connects custom URI schemes to handlers chosen per view. A scheme is registered once on a
 * context that several views may share, so the common callback finds the sending view first and
 * looks the scheme up in the table stored on it. A request with a handler is read, given its
 * document's number and passed on to be served; one without is finished with an error.
 */
#include "gtk/webviews/ipc/scheme_registration.hpp"

#include <map>
#include <memory>
#include <utility>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/object_data.hpp"
#include "gtk/webviews/ipc/document_commits.hpp"
#include "gtk/webviews/ipc/scheme_request.hpp"
#include "gtk/webviews/ipc/scheme_request_origin.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* scheme_handlers_key = "talvenor-scheme-handlers";

using SchemeHandlers = std::map<std::string, platform::SchemeHandler, std::less<>>;
// Shared: a handler may destroy its own web view, and so the view's
// handlers, while it runs.
using HeldSchemeHandlers = std::shared_ptr<const SchemeHandlers>;

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* runtime = static_cast<platform::ShellRuntime*>(data);
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  auto* kept = view ? static_cast<HeldSchemeHandlers*>(g_object_get_data(G_OBJECT(view), scheme_handlers_key))
                    : nullptr;
  // Copying the shared pointer keeps the table, and the `handler` pointer into it, alive until
  // this function returns.
  const HeldSchemeHandlers handlers = kept ? *kept : nullptr;
  const char* scheme = webkit_uri_scheme_request_get_scheme(request);
  const platform::SchemeHandler* handler = nullptr;
  // A null scheme must not reach `find`, which would compare it with a std::string.
  if (handlers && scheme) {
    if (auto found = handlers->find(scheme); found != handlers->end()) handler = &found->second;
  }
  if (!handler) {
    const GErrorPtr error(
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no handler for this scheme"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  platform::SchemeRequest read = read_scheme_request(request);
  // A view without tracked commits leaves `read.document` as read_scheme_request returned it.
  if (const CommittedDocuments* documents = committed_documents(view)) {
    read.document = scheme_request_document(*documents, read.headers);
  }
  serve_scheme_request(request, std::move(read), *runtime, *handler);
}

}  // namespace

void register_schemes(WebContexts::Context& context, const SchemeHandlerList& schemes,
                      platform::ShellRuntime& runtime) {
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.context.get());
  for (const auto& [scheme, handler] : schemes) {
    // `insert` reports false for a scheme the context already has, so a later call with the same
    // list registers nothing again.
    if (!context.registered_schemes.insert(scheme).second) continue;
    // Secure, so that pages on https may call it; CORS-enabled for fetch().
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    // The engine keeps the bare address of `runtime` and has no destroy callback for it, so
    // `runtime` must outlive the requests of this context.
    webkit_web_context_register_uri_scheme(context.context.get(), scheme.c_str(), on_scheme_request, &runtime,
                                           nullptr);
  }
}

void attach_scheme_handlers(WebKitWebView* view, SchemeHandlerList schemes) {
  auto handlers = std::make_shared<SchemeHandlers>();
  // `emplace` leaves an existing key alone: with two entries for one scheme, the second handler is
  // dropped.
  for (auto& [scheme, handler] : schemes) handlers->emplace(scheme, std::move(handler));
  keep_until_destroyed(view, scheme_handlers_key, std::make_unique<HeldSchemeHandlers>(std::move(handlers)));
}

}  // namespace talvenor::gtk
