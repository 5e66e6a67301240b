#include "bridge/text/label_text.hpp"

#include <cwctype>
#include <locale>
#include <stdexcept>

#include "bridge/text/utf8.hpp"

namespace talvenor::bridge {
namespace {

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

bool is_label_text(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = next_utf8_character(text, pos);
    if (!c) return false;
    if (*c == '-' || *c == '/' || *c == ':' || *c == '_') continue;
    if (!is_letter_or_number(*c)) return false;
  }
  return true;
}

}  // namespace talvenor::bridge
