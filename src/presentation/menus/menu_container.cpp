/*
 * Keeps the ordered children of menu containers and stops a container from ending up inside
 * itself. Every structural change follows one path: take the lock shared by all trees, check, edit
 * the child list, release the lock, then notify observers. Lookups by id work on copies of the
 * child lists, so they hold the lock only while copying.
 */
#include "presentation/menus/menu_container.hpp"

#include <algorithm>
#include <mutex>

namespace talvenor::presentation {
namespace {

// One lock for the children of every container: a node may sit in several
// trees, and the cycle check must see all of them unchanged while it walks.
// Held only for one structural change or one walk, never while observers run.
std::mutex structure_mutex;

// The cast relies on the kind alone: root and group must be used only by classes derived from
// MenuContainer.
const MenuContainer* as_container(const MenuEntry& entry) {
  const bool is_container = entry.kind() == MenuEntryKind::root || entry.kind() == MenuEntryKind::group;
  return is_container ? static_cast<const MenuContainer*>(&entry) : nullptr;
}

std::shared_ptr<MenuEntry> find_in(const std::vector<std::shared_ptr<MenuEntry>>& children,
                                   std::string_view id) {
  for (const auto& child : children) {
    // Only children are compared, so a search never returns the container it started from.
    if (child->id() == id) return child;
    if (const auto* container = as_container(*child)) {
      if (auto found = container->find(id)) return found;
    }
  }
  return nullptr;
}

}  // namespace

// Calls itself on child containers with the lock still held, so it reads children_ directly;
// items() or find() here would lock the mutex twice.
bool MenuContainer::reaches_locked(const MenuEntry& target, std::vector<const MenuContainer*>& seen) const {
  if (this == &target) return true;
  // Shared children make the trees a graph; each container is walked once.
  if (std::ranges::find(seen, this) != seen.end()) return false;
  seen.push_back(this);
  return std::ranges::any_of(children_, [&](const std::shared_ptr<MenuEntry>& child) {
    const auto* container = as_container(*child);
    return container != nullptr ? container->reaches_locked(target, seen) : child.get() == &target;
  });
}

std::expected<void, std::string> MenuContainer::append(std::shared_ptr<MenuEntry> item) {
  // The largest size_t is clamped to the child count by insert(), which places the item last.
  return insert(std::move(item), static_cast<std::size_t>(-1));
}

std::expected<void, std::string> MenuContainer::prepend(std::shared_ptr<MenuEntry> item) {
  return insert(std::move(item), 0);
}

std::expected<void, std::string> MenuContainer::insert(std::shared_ptr<MenuEntry> item,
                                                       std::size_t position) {
  if (!item) return std::unexpected(std::string(kMenuMissingItemError));
  {
    // The check and the insertion share one lock. Otherwise two threads could put A into B and B
    // into A, each passing its check before the other's change.
    const std::scoped_lock lock(structure_mutex);
    if (const auto* container = as_container(*item)) {
      std::vector<const MenuContainer*> seen;
      // The walk starts at the new item and looks for this container. If A holds B, adding A to B
      // reaches B from A and fails; adding A to A matches at the first step.
      if (container->reaches_locked(*this, seen)) return std::unexpected(std::string(kMenuCycleError));
    }
    // With three children, position 9 becomes 3, the end; position 1 stays and shifts the later
    // two.
    const auto at = static_cast<std::ptrdiff_t>(std::min(position, children_.size()));
    children_.insert(children_.begin() + at, std::move(item));
  }
  // Runs with the lock released, so an observer can call items() or change the tree again.
  notify(MenuChange::children);
  return {};
}

std::expected<void, std::string> MenuContainer::remove(const MenuEntry& item) {
  std::shared_ptr<MenuEntry> removed;  // released after the lock
  {
    const std::scoped_lock lock(structure_mutex);
    // Matches by address, not by id, so another node with an equal id is left alone. The list may
    // hold the last reference to `item`, so callers should not use it afterwards unless they own
    // it too.
    const auto found = std::ranges::find(children_, &item, &std::shared_ptr<MenuEntry>::get);
    if (found == children_.end()) return std::unexpected(std::string(kMenuNotAChildError));
    removed = std::move(*found);
    children_.erase(found);
  }
  notify(MenuChange::children);
  return {};
}

std::shared_ptr<MenuEntry> MenuContainer::remove_at(std::size_t position) {
  std::shared_ptr<MenuEntry> removed;
  {
    const std::scoped_lock lock(structure_mutex);
    // With two children, position 2 is already past the end; nothing changes and no observer runs.
    if (position >= children_.size()) return nullptr;
    const auto at = children_.begin() + static_cast<std::ptrdiff_t>(position);
    removed = std::move(*at);
    children_.erase(at);
  }
  notify(MenuChange::children);
  return removed;
}

// Copies the pointers, not the nodes: later insertions and removals don't affect the result, but
// changes to an entry's fields show through it.
std::vector<std::shared_ptr<MenuEntry>> MenuContainer::items() const {
  const std::scoped_lock lock(structure_mutex);
  return children_;
}

std::shared_ptr<MenuEntry> MenuContainer::find(std::string_view id) const {
  // Walk a snapshot so the lock is not needed recursively; each level takes
  // its own snapshot.
  return find_in(items(), id);
}

std::shared_ptr<MenuRoot> MenuRoot::create(std::optional<MenuEntryId> id) {
  return std::make_shared<MenuRoot>(Token{}, std::move(id));
}

MenuRoot::MenuRoot(Token, std::optional<MenuEntryId> id)
    : MenuContainer(MenuEntryKind::root, std::move(id)) {}

std::shared_ptr<MenuGroup> MenuGroup::create(MenuGroupOptions options) {
  return std::make_shared<MenuGroup>(Token{}, std::move(options));
}

MenuGroup::MenuGroup(Token, MenuGroupOptions options)
    : MenuContainer(MenuEntryKind::group, std::move(options.id), std::move(options.text), options.enabled) {}

}  // namespace talvenor::presentation
