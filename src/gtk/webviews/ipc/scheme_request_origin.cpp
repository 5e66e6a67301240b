#include "gtk/webviews/ipc/scheme_request_origin.hpp"

#include "bridge/transport/header_values.hpp"
#include "url/url.hpp"

namespace talvenor::gtk {

DocumentGeneration scheme_request_document(const CommittedDocuments& documents,
                                           const platform::Headers& headers) {
  const std::string* shown = documents.url_of(documents.current());
  if (shown == nullptr) return 0;
  const std::string* origin = bridge::find_header(headers, "Origin");
  if (origin == nullptr) return 0;
  const auto sender = url::Url::parse(*origin);
  const auto document = url::Url::parse(*shown);
  // Compared part by part: the application's own scheme is no special one,
  // so its origins are opaque and would equal nothing.
  if (!sender || !document || sender->scheme() != document->scheme() || sender->host() != document->host() ||
      sender->port() != document->port()) {
    return 0;
  }
  return documents.current();
}

}  // namespace talvenor::gtk
