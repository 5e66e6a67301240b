/*
 * Decodes Punycode by rebuilding a list of code points through successive insertions, then writes
 * the list out as UTF-8. Each variable-length number in the input advances a combined counter that
 * says both which code point comes next and where it goes, and adapt() retunes the digit
 * thresholds after each insertion. A bad digit, an overflow or a surrogate ends the decoding
 * without a result.
 */
#include "url/punycode.hpp"

#include <cstdint>
#include <limits>
#include <vector>

namespace talvenor::url {
namespace {

constexpr uint32_t kBase = 36, kTMin = 1, kTMax = 26, kSkew = 38, kDamp = 700, kInitialBias = 72,
                   kInitialN = 128;
constexpr uint32_t kMaxInt = std::numeric_limits<uint32_t>::max();

// Letters of either case stand for 0 to 25 and the digits for 26 to 35, so "3" is 29.
int digit_value(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= '0' && c <= '9') return c - '0' + 26;
  return -1;
}

uint32_t adapt(uint32_t delta, uint32_t points, bool first) {
  delta = first ? delta / kDamp : delta / 2;
  delta += delta / points;
  uint32_t k = 0;
  while (delta > ((kBase - kTMin) * kTMax) / 2) {
    delta /= kBase - kTMin;
    k += kBase;
  }
  return k + (kBase - kTMin + 1) * delta / (delta + kSkew);
}

// Does not check `cp`; the decoder has already refused surrogates and values above 0x10FFFF.
void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

std::optional<std::string> punycode_decode_to_utf8(std::string_view encoded) {
  std::vector<uint32_t> output;
  // Everything before the last "-" is copied as is; it must be ASCII.
  const std::size_t delimiter = encoded.rfind('-');
  std::size_t in = 0;
  if (delimiter != std::string_view::npos) {
    for (std::size_t j = 0; j < delimiter; ++j) {
      const auto c = static_cast<unsigned char>(encoded[j]);
      if (c >= 0x80) return std::nullopt;
      output.push_back(c);
    }
    in = delimiter + 1;
  }
  uint32_t n = kInitialN, i = 0, bias = kInitialBias;
  while (in < encoded.size()) {
    const uint32_t old_i = i;
    uint32_t w = 1;
    for (uint32_t k = kBase;; k += kBase) {
      if (in >= encoded.size()) return std::nullopt;
      const int value = digit_value(encoded[in++]);
      if (value < 0) return std::nullopt;
      const auto digit = static_cast<uint32_t>(value);
      // Tested by division before the multiplication, because uint32_t would wrap silently.
      if (digit > (kMaxInt - i) / w) return std::nullopt;
      i += digit * w;
      const uint32_t t = k <= bias ? kTMin : (k >= bias + kTMax ? kTMax : k - bias);
      if (digit < t) break;
      if (w > kMaxInt / (kBase - t)) return std::nullopt;
      w *= kBase - t;
    }
    // For "mnchen-3ya" the digits 29, 24 and 0 give i = 29 + 24 * 35 = 869. With 7 points, 869 / 7
    // = 124 moves n from 128 to 252 (U+00FC), and 869 % 7 = 1 places it after the "m".
    const auto points = static_cast<uint32_t>(output.size() + 1);
    bias = adapt(i - old_i, points, old_i == 0);
    if (i / points > kMaxInt - n) return std::nullopt;
    n += i / points;
    i %= points;
    if (n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return std::nullopt;
    output.insert(output.begin() + static_cast<std::ptrdiff_t>(i), n);
    // Steps past the new code point, so the next number counts from the position after it.
    ++i;
  }
  std::string utf8;
  utf8.reserve(output.size() * 2);
  for (uint32_t cp : output) append_utf8(utf8, cp);
  return utf8;
}

}  // namespace talvenor::url
