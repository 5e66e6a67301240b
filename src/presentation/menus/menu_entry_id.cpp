#include "presentation/menus/menu_entry_id.hpp"

namespace talvenor::presentation {

MenuEntryId MenuEntryIdCounter::next() {
  // Unsigned atomic arithmetic wraps, which is the counter's defined end.
  return std::to_string(next_.fetch_add(1, std::memory_order_relaxed));
}

MenuEntryId generate_menu_entry_id() {
  static MenuEntryIdCounter counter;
  return counter.next();
}

}  // namespace talvenor::presentation
