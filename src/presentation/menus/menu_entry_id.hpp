#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace talvenor::presentation {

// Names a menu node. Ids need not be unique: lookups return the first match in
// child order.
using MenuEntryId = std::string;

// Hands out the decimal texts of an unsigned 32-bit counter, one per call,
// starting at the given value and wrapping after 4294967295.
class MenuEntryIdCounter {
 public:
  explicit MenuEntryIdCounter(std::uint32_t first = 0) noexcept : next_(first) {}

  MenuEntryId next();

 private:
  std::atomic<std::uint32_t> next_;
};

// The id of a node created without one: the process-wide counter's next value,
// so the first generated id of a run is "0". Safe on any thread.
MenuEntryId generate_menu_entry_id();

}  // namespace talvenor::presentation
