#include "url/domain_to_ascii.hpp"

#include <idn2.h>

#include <cstdlib>
#include <memory>

namespace talvenor::url {
namespace {

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};

bool is_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool has_ace_prefix(std::string_view label) {
  return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
         label[2] == '-' && label[3] == '-';
}

// Length of a label separator at `text`: "." or one of the three full stops
// that UTS #46 maps to it (U+3002, U+FF0E, U+FF61); 0 otherwise.
std::size_t separator_length(std::string_view text) {
  if (text.empty()) return 0;
  if (text[0] == '.') return 1;
  if (text.size() >= 3) {
    const std::string_view three = text.substr(0, 3);
    if (three == "\xE3\x80\x82" || three == "\xEF\xBC\x8E" || three == "\xEF\xBD\xA1") return 3;
  }
  return 0;
}

bool append_label(std::string& out, std::string_view label) {
  if (is_ascii(label) && !has_ace_prefix(label)) {
    for (char c : label) out.push_back(ascii_lower(c));
    return true;
  }
  // libidn2 takes NUL-terminated text; a NUL inside the label is forbidden anyway.
  if (label.find('\0') != std::string_view::npos) return false;
  const std::string terminated(label);
  char* raw = nullptr;
  const int rc = idn2_to_ascii_8z(terminated.c_str(), &raw, IDN2_NONTRANSITIONAL);
  const std::unique_ptr<char, FreeDeleter> result(raw);
  if (rc != IDN2_OK || result == nullptr) return false;
  // A label that maps to more than one label (such as through a mapped full
  // stop) still comes back as plain ASCII with its own dots.
  for (const char* p = result.get(); *p != '\0'; ++p) out.push_back(ascii_lower(*p));
  return true;
}

}  // namespace

bool append_domain_to_ascii(std::string& out, std::string_view domain) {
  std::size_t start = 0;
  std::size_t i = 0;
  while (i <= domain.size()) {
    const std::size_t separator = i < domain.size() ? separator_length(domain.substr(i)) : 0;
    if (i == domain.size() || separator != 0) {
      if (!append_label(out, domain.substr(start, i - start))) return false;
      if (i == domain.size()) break;
      out.push_back('.');
      i += separator;
      start = i;
      continue;
    }
    ++i;
  }
  return true;
}

}  // namespace talvenor::url
