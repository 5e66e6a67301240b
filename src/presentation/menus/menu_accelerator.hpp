#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace talvenor::presentation {

// Modifier keys of a shortcut, named as on the keyboard the menu was designed
// for. `command` is the primary shortcut modifier: a backend without a Command
// key maps it to its own primary modifier.
struct MenuModifiers {
  bool control = false;
  bool option = false;
  bool shift = false;
  bool command = false;

  friend bool operator==(const MenuModifiers&, const MenuModifiers&) = default;
};

// A keyboard shortcut of a menu entry: modifiers plus one key. `key` is the
// key's name as printed on it: an upper-case letter or digit for character keys
// ("C", "Z"), a name for the others ("F11", "Delete").
struct MenuAccelerator {
  MenuModifiers modifiers{};
  std::string key{};

  friend bool operator==(const MenuAccelerator&, const MenuAccelerator&) = default;
};

// Written as menus print it, modifiers in the conventional order Ctrl, Opt,
// Shift, Cmd, then the key: "Shift+Cmd+Z", "Ctrl+Cmd+F".
std::string accelerator_text(const MenuAccelerator& accelerator);

// Reads a shortcut as page script writes it: modifiers and one key joined by
// "+", case-insensitively ("CmdOrCtrl+Shift+N", "Alt+F4"). CmdOrCtrl,
// CommandOrControl, Cmd and Command are the primary modifier; Ctrl and
// Control the secondary one (Super on a desktop whose primary one is Ctrl);
// Alt and Option; Shift. Fails with "invalid accelerator `TEXT`".
std::expected<MenuAccelerator, std::string> parse_accelerator(std::string_view text);

}  // namespace talvenor::presentation
