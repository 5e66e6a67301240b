#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "presentation/menus/menu_entry_id.hpp"

namespace talvenor::presentation {

enum class MenuEntryKind { root, group, plain, check, icon, stock };

// What changed in a node, for the native items that show it.
enum class MenuChange { text, enabled, checked, accelerator, image, children };

using MenuObserver = std::function<void(MenuChange)>;

class MenuEntry;

// Keeps an observer attached to a node; dropping it detaches the observer. It
// holds the node weakly, so it may outlive the node.
class MenuSubscription {
 public:
  MenuSubscription() = default;
  MenuSubscription(std::weak_ptr<MenuEntry> entry, std::uint64_t observer) noexcept
      : entry_(std::move(entry)), observer_(observer) {}
  MenuSubscription(MenuSubscription&& other) noexcept;
  MenuSubscription& operator=(MenuSubscription&& other) noexcept;
  MenuSubscription(const MenuSubscription&) = delete;
  MenuSubscription& operator=(const MenuSubscription&) = delete;
  ~MenuSubscription();

  void reset() noexcept;

 private:
  std::weak_ptr<MenuEntry> entry_;
  std::uint64_t observer_ = 0;
};

// Any node of a menu tree. Nodes are shared: one node may sit in several
// containers, and a change to it reaches every native item that shows it. The
// id and kind never change; the other fields are guarded by the node's own
// lock, so they may be read from any thread, though menus are changed on the
// main thread.
class MenuEntry : public std::enable_shared_from_this<MenuEntry> {
 public:
  virtual ~MenuEntry() = default;
  MenuEntry(const MenuEntry&) = delete;
  MenuEntry& operator=(const MenuEntry&) = delete;

  MenuEntryKind kind() const noexcept { return kind_; }
  const MenuEntryId& id() const noexcept { return id_; }

  // Calls `observer` after each change of this node, on the thread that made
  // the change, with no menu lock held.
  [[nodiscard]] MenuSubscription observe(MenuObserver observer);

 protected:
  // Only the kinds' own factories make nodes, so every node is shared-owned.
  struct Token {
    explicit Token() = default;
  };

  // Without an id the node takes the next generated one.
  MenuEntry(MenuEntryKind kind, std::optional<MenuEntryId> id, std::string text = {}, bool enabled = true);

  // Fields common to the titled kinds; each kind makes public the ones it has.
  // The text is kept as given; display_text() is what a native title shows.
  std::string text() const;
  void set_text(std::string text);
  std::string display_text() const;
  bool enabled() const;
  void set_enabled(bool enabled);

  // For the kinds' own fields, and for telling observers about them.
  std::mutex& fields_mutex() const noexcept { return fields_mutex_; }
  void notify(MenuChange change);

  // A copy of a field, read under the lock.
  template <class T>
  T read_field(const T& field) const {
    const std::scoped_lock lock(fields_mutex_);
    return field;
  }
  // Sets a field under the lock and then tells the observers, unless it
  // already holds the value.
  template <class T>
  void update_field(T& field, T value, MenuChange change) {
    {
      const std::scoped_lock lock(fields_mutex_);
      if (field == value) return;
      field = std::move(value);
    }
    notify(change);
  }

 private:
  friend class MenuSubscription;
  void unobserve(std::uint64_t observer) noexcept;

  const MenuEntryKind kind_;
  const MenuEntryId id_;

  mutable std::mutex fields_mutex_;  // guards every field below
  std::string text_;
  bool enabled_;
  std::vector<std::pair<std::uint64_t, std::shared_ptr<const MenuObserver>>> observers_;
  std::uint64_t next_observer_ = 1;
};

}  // namespace talvenor::presentation
