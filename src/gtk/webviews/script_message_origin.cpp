/*
 * Ties what reaches the shell to the page document that sent it. A commit gives the new document a
 * random generation and keeps its URL in a short list; the two functions after it look senders up
 * there, one by the number a script message carries, the other by a request's Origin header. A
 * sender that cannot be matched yields an empty answer, nullopt or 0.
 */
#include "gtk/webviews/script_message_origin.hpp"

#include <algorithm>
#include <cmath>
#include <random>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "url/url.hpp"

namespace talvenor::gtk {

namespace {

// Below 2^53, so that a script reads it exactly, and never 0 (no document).
constexpr DocumentGeneration generation_limit = DocumentGeneration{1} << 53;

// From the system's random source (std::random_device reads the kernel's).
DocumentGeneration random_generation() {
  static std::random_device source;
  const DocumentGeneration drawn = (DocumentGeneration{source()} << 32) | source();
  // The remainder lies between 0 and 2^53 - 2, and adding 1 moves it to 1 to 2^53 - 1. A draw of
  // exactly 2^53 - 1 leaves 0 and so becomes 1.
  return drawn % (generation_limit - 1) + 1;
}

}  // namespace

DocumentGeneration CommittedDocuments::commit(std::string url) {
  DocumentGeneration generation = random_generation();
  while (url_of(generation) != nullptr) generation = random_generation();
  last_ = generation;
  recent_.emplace_back(generation, std::move(url));
  // The ninth commit drops the first. The newest entry is never the one dropped, so
  // url_of(current()) finds a URL from the first commit on.
  if (recent_.size() > kept) recent_.pop_front();
  return last_;
}

const std::string* CommittedDocuments::url_of(DocumentGeneration document) const {
  for (const auto& [generation, url] : recent_) {
    if (generation == document) return &url;
  }
  return nullptr;
}

std::optional<CreditedMessage> credit_script_message(const CommittedDocuments& documents, JSCValue* posted) {
  if (!jsc_value_is_object(posted)) return std::nullopt;
  auto document = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(posted, "document"));
  auto text = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(posted, "text"));
  if (!document || !text || !jsc_value_is_number(document.get()) || !jsc_value_is_string(text.get())) {
    return std::nullopt;
  }
  const double number = jsc_value_to_double(document.get());
  // Negated as a whole so that NaN, which fails both comparisons, is refused too; 3.5 passes the
  // range but not the trunc test. The cast below is defined only for numbers the integer type can
  // hold.
  if (!(number >= 1 && number < static_cast<double>(generation_limit)) || std::trunc(number) != number) {
    return std::nullopt;
  }
  const auto generation = static_cast<DocumentGeneration>(number);
  const std::string* url = documents.url_of(generation);
  if (url == nullptr) return std::nullopt;
  const GCharPtr chars(jsc_value_to_string(text.get()));
  if (!chars) return std::nullopt;
  return CreditedMessage{.frame_url = *url, .document = generation, .text = chars.get()};
}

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
