#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>

#include "platform/document_generation.hpp"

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

// Below 2^53, so that a script reads a generation exactly.
inline constexpr DocumentGeneration generation_limit = DocumentGeneration{1} << 53;

}  // namespace talvenor::gtk
