/*
 * Converts shortcuts between text and the modifier flags plus key that menus store. Printing
 * appends fixed labels in menu order; parsing cuts the text at each "+", looks every piece before
 * the last up in a name table and takes what remains as the key.
 */
#include "presentation/menus/menu_accelerator.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace talvenor::presentation {

std::string accelerator_text(const MenuAccelerator& accelerator) {
  const MenuModifiers& held = accelerator.modifiers;
  std::string text;
  if (held.control) text += "Ctrl+";
  if (held.option) text += "Opt+";
  if (held.shift) text += "Shift+";
  if (held.command) text += "Cmd+";
  return text + accelerator.key;
}

namespace {

struct ModifierName {
  std::string_view name;
  bool MenuModifiers::*flag;
};

// Names must be in lower case here, because the parser lowers the typed piece before comparing.
// Several names share one flag.
constexpr std::array kModifierNames{
    ModifierName{"cmdorctrl", &MenuModifiers::command},
    ModifierName{"commandorcontrol", &MenuModifiers::command},
    ModifierName{"cmd", &MenuModifiers::command},
    ModifierName{"command", &MenuModifiers::command},
    ModifierName{"ctrl", &MenuModifiers::control},
    ModifierName{"control", &MenuModifiers::control},
    ModifierName{"alt", &MenuModifiers::option},
    ModifierName{"option", &MenuModifiers::option},
    ModifierName{"shift", &MenuModifiers::shift},
};

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::expected<MenuAccelerator, std::string> parse_accelerator(std::string_view text) {
  // Quotes the whole input, since the loop shortens only `rest` and leaves `text` as it was.
  const auto invalid = [&] { return std::unexpected("invalid accelerator `" + std::string(text) + "`"); };
  MenuAccelerator accelerator;
  std::string_view rest = text;
  for (std::size_t plus = rest.find('+'); plus != std::string_view::npos; plus = rest.find('+')) {
    const auto modifier = std::ranges::find(kModifierNames, lower(rest.substr(0, plus)), &ModifierName::name);
    // A flag already set also fails, so "Cmd+CmdOrCtrl+N" is rejected: both names stand for
    // `command`.
    if (modifier == kModifierNames.end() || accelerator.modifiers.*(modifier->flag)) return invalid();
    accelerator.modifiers.*(modifier->flag) = true;
    rest.remove_prefix(plus + 1);
  }
  // Text ending in "+", such as "Ctrl+", leaves no key, and neither does empty text.
  if (rest.empty()) return invalid();
  accelerator.key = rest.size() == 1
                        ? std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0]))))
                        : std::string(rest);
  return accelerator;
}

}  // namespace talvenor::presentation
