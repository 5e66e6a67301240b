/*
 * Implements the plain, check and icon entries on top of the shared entry base. Getters and
 * setters go through the base's field helpers, which lock the node, skip a value it already holds
 * and tell observers about a real change. Each factory moves its options into a shared node, which
 * observer subscriptions rely on.
 */
#include "presentation/menus/menu_clickable_entry.hpp"

#include <mutex>
#include <utility>

namespace talvenor::presentation {

ClickableMenuEntry::ClickableMenuEntry(MenuEntryKind kind, std::optional<MenuEntryId> id, std::string text,
                                       bool enabled, std::optional<MenuAccelerator> accelerator)
    : MenuEntry(kind, std::move(id), std::move(text), enabled), accelerator_(std::move(accelerator)) {}

std::optional<MenuAccelerator> ClickableMenuEntry::accelerator() const { return read_field(accelerator_); }

void ClickableMenuEntry::set_accelerator(std::optional<MenuAccelerator> accelerator) {
  update_field(accelerator_, std::move(accelerator), MenuChange::accelerator);
}

std::shared_ptr<PlainMenuEntry> PlainMenuEntry::create(PlainEntryOptions options) {
  // make_shared needs a public constructor; the protected Token type is what reserves it for the
  // factories.
  return std::make_shared<PlainMenuEntry>(Token{}, std::move(options));
}

PlainMenuEntry::PlainMenuEntry(Token, PlainEntryOptions options)
    : ClickableMenuEntry(MenuEntryKind::plain, std::move(options.id), std::move(options.text),
                         options.enabled, std::move(options.accelerator)) {}

std::shared_ptr<CheckMenuEntry> CheckMenuEntry::create(CheckEntryOptions options) {
  return std::make_shared<CheckMenuEntry>(Token{}, std::move(options));
}

CheckMenuEntry::CheckMenuEntry(Token, CheckEntryOptions options)
    : ClickableMenuEntry(MenuEntryKind::check, std::move(options.id), std::move(options.text),
                         options.enabled, std::move(options.accelerator)),
      checked_(options.checked) {}

bool CheckMenuEntry::checked() const { return read_field(checked_); }

void CheckMenuEntry::set_checked(bool checked) { update_field(checked_, checked, MenuChange::checked); }

// Reads and writes the mark under one lock, because checked() followed by set_checked() would let
// another change slip in between. Unlike set_checked(), it notifies on every call, as the value
// always changes.
bool CheckMenuEntry::toggle() {
  bool now = false;
  {
    const std::scoped_lock lock(fields_mutex());
    checked_ = !checked_;
    now = checked_;
  }
  // Must come after the block above: notify() takes the same non-recursive mutex and would
  // deadlock.
  notify(MenuChange::checked);
  return now;
}

std::shared_ptr<IconMenuEntry> IconMenuEntry::create(IconEntryOptions options) {
  return std::make_shared<IconMenuEntry>(Token{}, std::move(options));
}

IconMenuEntry::IconMenuEntry(Token, IconEntryOptions options)
    : ClickableMenuEntry(MenuEntryKind::icon, std::move(options.id), std::move(options.text), options.enabled,
                         std::move(options.accelerator)),
      image_(std::move(options.image)) {}

std::optional<MenuImage> IconMenuEntry::image() const { return read_field(image_); }

void IconMenuEntry::set_image(std::optional<MenuImage> image) {
  update_field(image_, std::move(image), MenuChange::image);
}

}  // namespace talvenor::presentation
