/*
 * Turns a menu shortcut into a GTK accelerator string: one bracketed prefix for each held
 * modifier, then the key. For stock kinds the table of desktop chords is searched first, and only
 * a kind absent from it has its own shortcut mapped.
 */
#include "presentation/menus/desktop_accelerator.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace talvenor::presentation {
namespace {

// Where the desktop's own chord differs from the mapped one: Ctrl+Cmd+F would
// become Ctrl+Super+F, which no Linux desktop uses for full screen.
constexpr std::array<std::pair<StockKind, std::string_view>, 1> kDesktopChords{{
    {StockKind::fullscreen, "F11"},
}};

bool is_ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::string desktop_accelerator(const MenuAccelerator& accelerator) {
  const MenuModifiers& held = accelerator.modifiers;
  std::string chord;
  if (held.command) chord += "<Control>";
  if (held.option) chord += "<Alt>";
  if (held.shift) chord += "<Shift>";
  if (held.control) chord += "<Super>";
  const std::string& key = accelerator.key;
  // Shift+Cmd+Z gives "<Control><Shift>z". The length test comes first, so a named key such as
  // "Delete" keeps its capital and an empty key is never indexed.
  if (key.size() == 1 && is_ascii_upper(key[0])) {
    chord += static_cast<char>(key[0] - 'A' + 'a');
  } else {
    chord += key;
  }
  return chord;
}

std::optional<std::string> stock_desktop_accelerator(StockKind kind) {
  const auto own = std::ranges::find(kDesktopChords, kind, &std::pair<StockKind, std::string_view>::first);
  if (own != kDesktopChords.end()) return std::string(own->second);
  const auto accelerator = stock_accelerator(kind);
  if (!accelerator) return std::nullopt;
  return desktop_accelerator(*accelerator);
}

}  // namespace talvenor::presentation
