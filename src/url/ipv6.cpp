/*
 * Parses the text of an IPv6 address into eight 16-bit pieces and prints such pieces in their
 * shortest form. The parser fills pieces from the left, remembers where "::" stood, and at the end
 * moves the pieces after it to the right. The printer works the other way: it first picks the zero
 * run to compress, then writes the rest in hex.
 */
#include "url/ipv6.hpp"

#include <utility>

namespace talvenor::url {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<Ipv6Address> parse_ipv6(std::string_view text) {
  Ipv6Address address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const std::size_t n = text.size();
  // Reads past the end give NUL, which matches no character tested below, so lookahead needs no
  // bounds check.
  const auto at = [&text, n](std::size_t i) { return i < n ? text[i] : '\0'; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    // "::" itself takes up one zero piece, and `compress` is the index just after it.
    compress = ++piece;
  }
  while (p < n) {
    if (piece == 8) return std::nullopt;
    if (text[p] == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    // At most four digits are taken; a fifth is neither "." nor ":" and is refused below.
    while (length < 4 && p < n && hex_value(text[p]) >= 0) {
      value = value * 16 + static_cast<unsigned>(hex_value(text[p]));
      ++p;
      ++length;
    }
    if (at(p) == '.') {
      // An IPv4 tail fills the last two pieces.
      if (length == 0) return std::nullopt;
      // The digits were read as hex, so step back and read them again as decimal.
      p -= length;
      if (piece > 6) return std::nullopt;
      unsigned numbers_seen = 0;
      while (p < n) {
        std::optional<unsigned> part;
        if (numbers_seen > 0) {
          if (text[p] != '.' || numbers_seen >= 4) return std::nullopt;
          ++p;
        }
        if (!is_digit(at(p))) return std::nullopt;
        while (p < n && is_digit(text[p])) {
          const auto digit = static_cast<unsigned>(text[p] - '0');
          if (!part) {
            part = digit;
          } else if (*part == 0) {
            return std::nullopt;
          } else {
            part = *part * 10 + digit;
          }
          if (*part > 255) return std::nullopt;
          ++p;
        }
        // Two numbers share a piece: 192 then 168 gives 0xC0, then 0xC0A8.
        address[piece] = static_cast<uint16_t>(address[piece] * 0x100 + *part);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      // A single colon may not end the address. In "1::" the second colon is still left, so the
      // loop takes it as the compression.
      if (p >= n) return std::nullopt;
    } else if (p < n) {
      return std::nullopt;
    }
    address[piece] = static_cast<uint16_t>(value);
    ++piece;
  }
  if (compress) {
    // For "1::2" the pieces are 1, 0, 2 with `compress` at 2, so one swap moves the 2 from index 2
    // to index 7 and leaves zeros between.
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

void append_ipv6(std::string& out, const Ipv6Address& address) {
  // Find the first longest run of zero pieces; a single zero is not compressed.
  std::size_t best_start = 8, best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < 8 && address[end] == 0) ++end;
    // Strictly greater keeps the first of equal runs. If none is longer than one, best_start stays
    // 8, which no index matches.
    if (end - i > best_length) {
      best_start = i;
      best_length = end - i;
    }
    i = end;
  }
  constexpr char kHex[] = "0123456789abcdef";
  out.push_back('[');
  bool ignore_zero = false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (ignore_zero && address[i] == 0) continue;
    ignore_zero = false;
    if (i == best_start) {
      // Past the start, the piece before has already written one colon.
      out.append(i == 0 ? "::" : ":");
      ignore_zero = true;
      continue;
    }
    const unsigned piece = address[i];
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
      const unsigned digit = (piece >> shift) & 0xFU;
      // Skips leading zeros but always writes the last digit: 0x00a0 gives "a0" and 0 gives "0".
      if (digit == 0 && !started && shift != 0) continue;
      started = true;
      out.push_back(kHex[digit]);
    }
    if (i != 7) out.push_back(':');
  }
  out.push_back(']');
}

}  // namespace talvenor::url
