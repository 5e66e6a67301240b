#pragma once

#include <jsc/jsc.h>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "platform/document_generation.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

using platform::DocumentGeneration;

// The top-level documents a web view's engine has committed, newest last:
// each one's generation and the URL whose request loaded it, as the engine
// reported at the commit. A few are kept: a message a document posted just
// before the next one committed can arrive after that commit (from the old
// web process, when a cross-site navigation moved the page to a new one).
// Generations are drawn at random, not counted: a page that got code into
// its own document's bridge world could name the one before it (of the own
// origin, say) if it could guess its number.
class CommittedDocuments {
 public:
  static constexpr std::size_t kept = 8;

  // Records the commit the engine reported; returns the new document's generation.
  DocumentGeneration commit(std::string url);
  DocumentGeneration current() const { return last_; }
  // The URL that loaded that document, while it is among the last few.
  const std::string* url_of(DocumentGeneration document) const;

 private:
  DocumentGeneration last_ = 0;
  std::deque<std::pair<DocumentGeneration, std::string>> recent_;
};

// One message of the "ipc" handler, credited to its sender.
struct CreditedMessage {
  std::string frame_url;
  DocumentGeneration document = 0;
  std::string text;
};

// Who sent what reached the "ipc" message handler. The handler exists in the
// bridge's script world only, and the bridge's scripts run in the top frame
// only: no sub-frame and no page code can post on it. The bridge's world
// posts {document, text}, the document being the generation the shell gave
// it when the engine reported its commit; the message is credited to the URL
// the engine reported for that commit. Nothing else is taken into account:
// not the web view's current URL, which is the requested one while a load is
// under way. A message naming no document the engine committed (or one too
// old to be kept), or whose text is no string, is not credited to anyone.
std::optional<CreditedMessage> credit_script_message(const CommittedDocuments& documents, JSCValue* posted);

// The document a request on a private scheme came from: the one shown when
// the engine handed the request over, provided the request's "Origin" (which
// the engine sets) is that document's. Otherwise none (0): the request came
// from a frame of another origin, or from a page already replaced, as when a
// cross-site navigation moved the web view to a new web process and the old
// one's request arrives late.
DocumentGeneration scheme_request_document(const CommittedDocuments& documents,
                                           const platform::Headers& headers);

}  // namespace talvenor::gtk
