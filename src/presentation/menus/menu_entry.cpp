/*
 * Holds the fields every menu node shares and delivers its change notices. observe() stores a
 * numbered callback and returns a subscription that removes it by that number when dropped. One
 * mutex per node guards fields and observer list, and it is released before a callback runs, so
 * callbacks may read the node or detach observers.
 */
#include "presentation/menus/menu_entry.hpp"

#include <algorithm>

#include "presentation/menus/menu_display_text.hpp"

namespace talvenor::presentation {

MenuSubscription::MenuSubscription(MenuSubscription&& other) noexcept
    : entry_(std::move(other.entry_)), observer_(std::exchange(other.observer_, 0)) {}

MenuSubscription& MenuSubscription::operator=(MenuSubscription&& other) noexcept {
  if (this != &other) {
    // Detaches the current observer first; overwriting the number would leave it attached with
    // nothing to remove it.
    reset();
    entry_ = std::move(other.entry_);
    observer_ = std::exchange(other.observer_, 0);
  }
  return *this;
}

MenuSubscription::~MenuSubscription() { reset(); }

void MenuSubscription::reset() noexcept {
  // An empty, moved-from or outlived subscription locks to null and does nothing. Otherwise the
  // locked pointer keeps the node alive during the call.
  if (const auto entry = entry_.lock()) entry->unobserve(observer_);
  entry_.reset();
  observer_ = 0;
}

MenuEntry::MenuEntry(MenuEntryKind kind, std::optional<MenuEntryId> id, std::string text, bool enabled)
    : kind_(kind),
      id_(id ? std::move(*id) : generate_menu_entry_id()),
      text_(std::move(text)),
      enabled_(enabled) {}

MenuSubscription MenuEntry::observe(MenuObserver observer) {
  const std::scoped_lock lock(fields_mutex_);
  const std::uint64_t number = next_observer_++;
  // Shared ownership lets notify() copy the list cheaply and keeps a callback alive while it runs,
  // even if it drops its own subscription.
  observers_.emplace_back(number, std::make_shared<const MenuObserver>(std::move(observer)));
  return MenuSubscription(weak_from_this(), number);
}

void MenuEntry::unobserve(std::uint64_t observer) noexcept {
  const std::scoped_lock lock(fields_mutex_);
  std::erase_if(observers_, [&](const auto& entry) { return entry.first == observer; });
}

void MenuEntry::notify(MenuChange change) {
  decltype(observers_) snapshot;
  {
    const std::scoped_lock lock(fields_mutex_);
    // Callbacks may alter observers_, so the loop runs over a copy. An observer added meanwhile
    // first hears of the next change.
    snapshot = observers_;
  }
  for (const auto& [number, observer] : snapshot) {
    // An earlier observer may have detached this one (its native item gone).
    bool attached = false;
    {
      const std::scoped_lock lock(fields_mutex_);
      attached = std::ranges::any_of(observers_, [&](const auto& entry) { return entry.first == number; });
    }
    if (attached) (*observer)(change);
  }
}

std::string MenuEntry::text() const { return read_field(text_); }

void MenuEntry::set_text(std::string text) { update_field(text_, std::move(text), MenuChange::text); }

std::string MenuEntry::display_text() const { return menu_display_text(text()); }

bool MenuEntry::enabled() const { return read_field(enabled_); }

void MenuEntry::set_enabled(bool enabled) { update_field(enabled_, enabled, MenuChange::enabled); }

}  // namespace talvenor::presentation
