#pragma once

#include <memory>
#include <optional>
#include <string>

#include "presentation/menus/menu_accelerator.hpp"
#include "presentation/menus/menu_entry.hpp"
#include "presentation/menus/menu_image.hpp"

namespace talvenor::presentation {

// The entries whose click reaches the application as a `MenuActivation`:
// plain, check and icon entries.
class ClickableMenuEntry : public MenuEntry {
 public:
  using MenuEntry::display_text;
  using MenuEntry::enabled;
  using MenuEntry::set_enabled;
  using MenuEntry::set_text;
  using MenuEntry::text;

  std::optional<MenuAccelerator> accelerator() const;
  void set_accelerator(std::optional<MenuAccelerator> accelerator);

 protected:
  ClickableMenuEntry(MenuEntryKind kind, std::optional<MenuEntryId> id, std::string text, bool enabled,
                     std::optional<MenuAccelerator> accelerator);

 private:
  std::optional<MenuAccelerator> accelerator_;  // guarded by fields_mutex()
};

struct PlainEntryOptions {
  std::optional<MenuEntryId> id{};
  std::string text{};
  bool enabled = true;
  std::optional<MenuAccelerator> accelerator{};
};

class PlainMenuEntry final : public ClickableMenuEntry {
 public:
  static std::shared_ptr<PlainMenuEntry> create(PlainEntryOptions options);

  PlainMenuEntry(Token, PlainEntryOptions options);
};

struct CheckEntryOptions {
  std::optional<MenuEntryId> id{};
  std::string text{};
  bool enabled = true;
  bool checked = false;
  std::optional<MenuAccelerator> accelerator{};
};

// An entry with a check mark; a click inverts the mark before it is reported.
class CheckMenuEntry final : public ClickableMenuEntry {
 public:
  static std::shared_ptr<CheckMenuEntry> create(CheckEntryOptions options);

  CheckMenuEntry(Token, CheckEntryOptions options);

  bool checked() const;
  void set_checked(bool checked);
  // Inverts the mark and returns the new state.
  bool toggle();

 private:
  bool checked_;  // guarded by fields_mutex()
};

struct IconEntryOptions {
  std::optional<MenuEntryId> id{};
  std::string text{};
  bool enabled = true;
  std::optional<MenuImage> image{};
  std::optional<MenuAccelerator> accelerator{};
};

// An entry with an image before its text.
class IconMenuEntry final : public ClickableMenuEntry {
 public:
  static std::shared_ptr<IconMenuEntry> create(IconEntryOptions options);

  IconMenuEntry(Token, IconEntryOptions options);

  std::optional<MenuImage> image() const;
  void set_image(std::optional<MenuImage> image);

 private:
  std::optional<MenuImage> image_;  // guarded by fields_mutex()
};

}  // namespace talvenor::presentation
