#include "presentation/menus/stock_kind.hpp"

#include <algorithm>
#include <array>

namespace talvenor::presentation {
namespace {

struct StockShortcut {
  MenuModifiers modifiers;
  std::string_view key;  // empty: no shortcut
};

struct StockKindRow {
  StockKind kind;
  std::string_view name;
  std::string_view text;  // the whole default text, or the word the app name follows
  bool names_app;
  StockShortcut shortcut;
};

constexpr MenuModifiers kCmd{.command = true};

constexpr std::array kStockKinds{
    StockKindRow{StockKind::separator, "Separator", "", false, {}},
    StockKindRow{StockKind::copy, "Copy", "&Copy", false, {kCmd, "C"}},
    StockKindRow{StockKind::cut, "Cut", "Cu&t", false, {kCmd, "X"}},
    StockKindRow{StockKind::paste, "Paste", "&Paste", false, {kCmd, "V"}},
    StockKindRow{StockKind::select_all, "SelectAll", "Select &All", false, {kCmd, "A"}},
    StockKindRow{StockKind::undo, "Undo", "Undo", false, {kCmd, "Z"}},
    StockKindRow{StockKind::redo, "Redo", "Redo", false, {{.shift = true, .command = true}, "Z"}},
    StockKindRow{StockKind::minimize, "Minimize", "&Minimize", false, {kCmd, "M"}},
    StockKindRow{StockKind::maximize, "Maximize", "Zoom", false, {}},
    StockKindRow{StockKind::fullscreen,
                 "Fullscreen",
                 "Toggle Full Screen",
                 false,
                 {{.control = true, .command = true}, "F"}},
    StockKindRow{StockKind::hide, "Hide", "Hide", true, {kCmd, "H"}},
    StockKindRow{
        StockKind::hide_others, "HideOthers", "Hide Others", false, {{.option = true, .command = true}, "H"}},
    StockKindRow{StockKind::show_all, "ShowAll", "Show All", false, {}},
    StockKindRow{StockKind::close_window, "CloseWindow", "C&lose Window", false, {kCmd, "W"}},
    StockKindRow{StockKind::quit, "Quit", "Quit", true, {kCmd, "Q"}},
    StockKindRow{StockKind::about, "About", "About", true, {}},
    StockKindRow{StockKind::services, "Services", "Services", false, {}},
    StockKindRow{StockKind::bring_all_to_front, "BringAllToFront", "Bring All to Front", false, {}},
};

const StockKindRow& row_of(StockKind kind) {
  // The table lists the kinds in declaration order.
  return kStockKinds[static_cast<std::size_t>(kind)];
}

// The code points Unicode counts as white space, UTF-8 encoded.
constexpr std::array<std::string_view, 25> kWhiteSpace{
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000"};

bool is_blank(std::string_view text) {
  while (!text.empty()) {
    const auto space =
        std::ranges::find_if(kWhiteSpace, [&](std::string_view s) { return text.starts_with(s); });
    if (space == kWhiteSpace.end()) return false;
    text.remove_prefix(space->size());
  }
  return true;
}

std::string with_ampersands_doubled(std::string_view text) {
  std::string doubled;
  doubled.reserve(text.size());
  for (char c : text) {
    doubled += c;
    if (c == '&') doubled += '&';
  }
  return doubled;
}

}  // namespace

static_assert([] {
  for (std::size_t i = 0; i < kStockKinds.size(); ++i) {
    if (static_cast<std::size_t>(kStockKinds[i].kind) != i) return false;
  }
  return true;
}());

std::string_view stock_kind_name(StockKind kind) { return row_of(kind).name; }

std::optional<StockKind> stock_kind_from_name(std::string_view name) {
  const auto row = std::ranges::find(kStockKinds, name, &StockKindRow::name);
  if (row == kStockKinds.end()) return std::nullopt;
  return row->kind;
}

std::string stock_default_text(StockKind kind, std::string_view app_name) {
  const StockKindRow& row = row_of(kind);
  if (!row.names_app || is_blank(app_name)) return std::string(row.text);
  return std::string(row.text) + " " + with_ampersands_doubled(app_name);
}

std::optional<MenuAccelerator> stock_accelerator(StockKind kind) {
  const StockShortcut& shortcut = row_of(kind).shortcut;
  if (shortcut.key.empty()) return std::nullopt;
  return MenuAccelerator{.modifiers = shortcut.modifiers, .key = std::string(shortcut.key)};
}

}  // namespace talvenor::presentation
