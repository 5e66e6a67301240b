#include "gtk/webviews/ipc/scheme_request_origin.hpp"

#include <glib.h>

#include <algorithm>

#include "url/url.hpp"

namespace talvenor::gtk {

DocumentGeneration scheme_request_document(const CommittedDocuments& documents,
                                           const platform::Headers& headers) {
  const std::string* shown = documents.url_of(documents.current());
  if (shown == nullptr) return 0;
  const auto origin = std::ranges::find_if(headers, [](const platform::Header& header) {
    return g_ascii_strcasecmp(header.first.c_str(), "Origin") == 0;
  });
  if (origin == headers.end()) return 0;
  const auto sender = url::Url::parse(origin->second);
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
