#include "url/domain_to_ascii.hpp"

#include <idn2.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "url/punycode.hpp"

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

std::optional<std::string> idn2_label_to_ascii(const std::string& label) {
  char* raw = nullptr;
  const int rc = idn2_to_ascii_8z(label.c_str(), &raw, IDN2_NONTRANSITIONAL | IDN2_NO_ALABEL_ROUNDTRIP);
  const std::unique_ptr<char, FreeDeleter> result(raw);
  if (rc != IDN2_OK || result == nullptr) return std::nullopt;
  std::string ascii(result.get());
  for (char& c : ascii) c = ascii_lower(c);
  return ascii;
}

// IDNA2008 refuses a hyphen at either end of a label or in its third and
// fourth positions; UTS #46 as the URL Standard runs it (CheckHyphens off)
// does not. Punycode copies ASCII code points in order and counts only their
// positions, so the label is converted twice, its hyphens stood in for by "0"
// and then by "1" (digits neither map nor compose): the two results differ
// exactly where the hyphens go back. Anything unexpected is a refusal.
std::optional<std::string> hyphenated_label_to_ascii(std::string_view label) {
  std::string zeros(label), ones(label);
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '-') {
      zeros[i] = '0';
      ones[i] = '1';
    }
  }
  auto ascii = idn2_label_to_ascii(zeros);
  const auto check = idn2_label_to_ascii(ones);
  if (!ascii || !check || ascii->size() != check->size()) return std::nullopt;
  const bool encoded = has_ace_prefix(*ascii);
  for (std::size_t i = 0; i < ascii->size(); ++i) {
    char& c = (*ascii)[i];
    if (c == (*check)[i]) continue;
    if (c != '0' || (*check)[i] != '1') return std::nullopt;
    c = '-';
  }
  // A label that only now reads as an A-label was never checked as one.
  if (!encoded && has_ace_prefix(*ascii)) return std::nullopt;
  return ascii;
}

// UTS #46 processing of one label with other code points, through libidn2.
// Its A-label round trip is off: that check re-validates the result under
// IDNA2008 alone and refuses ASCII punctuation that UTS #46 keeps (the URL
// host parser refuses the forbidden ones afterwards).
std::optional<std::string> unicode_label_to_ascii(std::string_view label) {
  // libidn2 takes NUL-terminated text; a NUL inside the label is forbidden anyway.
  if (label.find('\0') != std::string_view::npos) return std::nullopt;
  if (auto ascii = idn2_label_to_ascii(std::string(label))) return ascii;
  // A label starting with "xn--" must be Punycode, so its hyphens stay checked.
  if (label.find('-') == std::string_view::npos || has_ace_prefix(label)) return std::nullopt;
  return hyphenated_label_to_ascii(label);
}

bool append_label(std::string& out, std::string_view label) {
  if (!is_ascii(label)) {
    const auto ascii = unicode_label_to_ascii(label);
    if (!ascii) return false;
    out.append(*ascii);
    return true;
  }
  const std::size_t begin = out.size();
  for (char c : label) out.push_back(ascii_lower(c));
  const std::string_view lowered = std::string_view(out).substr(begin);
  if (!has_ace_prefix(lowered)) return true;
  // An A-label is valid when it decodes to a label with other code points
  // that processes back to exactly this A-label.
  const auto decoded = punycode_decode_to_utf8(lowered.substr(4));
  if (!decoded || is_ascii(*decoded)) return false;
  const auto again = unicode_label_to_ascii(*decoded);
  return again && *again == lowered;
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
