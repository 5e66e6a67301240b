#pragma once

#include <cstdint>

namespace talvenor::platform {

// Which of a web view's top-level documents: the backend gives each commit
// the engine reports a number of its own, no two alike among a web view's
// recent documents (the GTK backend draws them at random, below 2^53). A call
// is credited to the document it came from, and a delivery is made only to
// the document it is for, never to the one that took its place. 0 names no
// document.
using DocumentGeneration = std::uint64_t;

}  // namespace talvenor::platform
