#pragma once

#include <cstdint>

namespace talvenor::platform {

// Which of a web view's top-level documents: the engine numbers its commits,
// the first document a web view commits being 1. A call is credited to the
// document it came from, and a delivery is made only to the document it is
// for, never to the one that took its place. 0 names no document.
using DocumentGeneration = std::uint64_t;

}  // namespace talvenor::platform
