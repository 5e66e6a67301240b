/*
 * Gives each committed document a random number and keeps the newest `kept` of them with their
 * URLs, for lookup by number.
 */
#include "gtk/webviews/ipc/committed_documents.hpp"

#include <random>

namespace talvenor::gtk {

namespace {

// From the system's random source (std::random_device reads the kernel's);
// never 0, which names no document.
DocumentGeneration random_generation() {
  static std::random_device source;
  const DocumentGeneration drawn = (DocumentGeneration{source()} << 32) | source();
  // The remainder is at most 2^53 - 2, so adding 1 gives 1 to 2^53 - 1.
  return drawn % (generation_limit - 1) + 1;
}

}  // namespace

DocumentGeneration CommittedDocuments::commit(std::string url) {
  DocumentGeneration generation = random_generation();
  while (url_of(generation) != nullptr) generation = random_generation();
  last_ = generation;
  recent_.emplace_back(generation, std::move(url));
  if (recent_.size() > kept) recent_.pop_front();
  return last_;
}

const std::string* CommittedDocuments::url_of(DocumentGeneration document) const {
  for (const auto& [generation, url] : recent_) {
    // Points into the deque: valid only until later commits push this entry out.
    if (generation == document) return &url;
  }
  return nullptr;
}

}  // namespace talvenor::gtk
