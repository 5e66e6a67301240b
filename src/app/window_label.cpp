#include "app/window_label.hpp"

#include <cwctype>
#include <locale>
#include <optional>
#include <stdexcept>

namespace talvenor::app {
namespace {

// Decodes one UTF-8 sequence at the front of text, refusing overlong forms,
// surrogates and values above U+10FFFF.
std::optional<char32_t> next_code_point(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    text.remove_prefix(1);
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1Fu;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0Fu;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  if (text.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte & 0x3Fu);
  }
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  text.remove_prefix(length);
  return value;
}

// glibc's C.UTF-8 locale classifies the whole of Unicode; it is built into
// the C library, so it is there on every machine.
const std::ctype<wchar_t>* unicode_classes() {
  static const std::ctype<wchar_t>* classes = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale locale("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(locale);
    } catch (const std::runtime_error&) {
      return nullptr;
    }
  }();
  return classes;
}

bool is_letter_or_number(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  const auto* classes = unicode_classes();
  return classes && classes->is(std::ctype_base::alnum, static_cast<wchar_t>(c));
}

}  // namespace

bool is_valid_window_label(std::string_view label) {
  while (!label.empty()) {
    auto c = next_code_point(label);
    if (!c) return false;
    if (*c == '-' || *c == '/' || *c == ':' || *c == '_') continue;
    if (!is_letter_or_number(*c)) return false;
  }
  return true;
}

std::expected<void, std::string> check_window_label(std::string_view label) {
  if (!is_valid_window_label(label)) return std::unexpected(std::string(invalid_label_error));
  return {};
}

}  // namespace talvenor::app
