#pragma once

#include "gtk/webviews/ipc/committed_documents.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// The document a request on a private scheme came from: the one shown when
// the engine handed the request over, provided the request's "Origin" (which
// the engine sets) is that document's. Otherwise none (0): the request came
// from a frame of another origin, or from a page already replaced, as when a
// cross-site navigation moved the web view to a new web process and the old
// one's request arrives late.
DocumentGeneration scheme_request_document(const CommittedDocuments& documents,
                                           const platform::Headers& headers);

}  // namespace talvenor::gtk
