/*
 * Recognises, parses and prints IPv4 addresses in the loose forms URLs allow. A caller first asks
 * whether a host ends in a number; if so, the host has to parse as an address, and the resulting
 * 32-bit value, first byte highest, can be written back in dotted form. The functions share no
 * state.
 */
#include "url/ipv4.hpp"

#include <array>

namespace talvenor::url {
namespace {

// Any value above this fails every range check, so larger numbers saturate
// here instead of overflowing.
constexpr uint64_t kSaturated = uint64_t{1} << 33;

int digit_value(char c, unsigned radix) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  return value >= 0 && static_cast<unsigned>(value) < radix ? value : -1;
}

// A lone "0" stays decimal, "010" is octal 8, "08" fails on its 8, and "0x" with no digits after
// it gives 0.
std::optional<uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    radix = 16;
  } else if (text.size() >= 2 && text[0] == '0') {
    text.remove_prefix(1);
    radix = 8;
  }
  uint64_t value = 0;
  for (char c : text) {
    const int digit = digit_value(c, radix);
    if (digit < 0) return std::nullopt;
    value = value * radix + static_cast<unsigned>(digit);
    // Capping after each digit keeps the next step far below the 64-bit limit, even for radix 16
    // and endless digits.
    if (value > kSaturated) value = kSaturated;
  }
  return value;
}

// Drops one trailing dot only: "a.1." gives "1", while "a.1.." gives an empty label.
std::string_view last_label(std::string_view host, bool& only_empty) {
  only_empty = false;
  if (!host.empty() && host.back() == '.') {
    if (host.size() == 1) {
      only_empty = true;
      return {};
    }
    host.remove_suffix(1);
  }
  const std::size_t dot = host.rfind('.');
  return dot == std::string_view::npos ? host : host.substr(dot + 1);
}

}  // namespace

bool ends_in_a_number(std::string_view host) {
  bool only_empty = false;
  const std::string_view last = last_label(host, only_empty);
  if (only_empty || last.empty()) return false;
  bool all_digits = true;
  for (char c : last) all_digits = all_digits && c >= '0' && c <= '9';
  // All digits is enough even when the number is invalid: "a.09" is no octal number, yet it counts
  // here, so the host is refused as a bad address and not accepted as a domain.
  return all_digits || parse_ipv4_number(last).has_value();
}

std::optional<uint32_t> parse_ipv4(std::string_view host) {
  if (!host.empty() && host.back() == '.' && host.size() > 1) host.remove_suffix(1);
  std::array<uint64_t, 4> numbers{};
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = host.find('.', start);
    const std::string_view part = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
    // Checked before storing, so a fifth part is refused instead of written past the array.
    if (count == numbers.size()) return std::nullopt;
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers[count++] = *number;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  // The last number fills the bytes the others leave: below 2^32 when alone, below 256 when it is
  // the fourth.
  const uint64_t limit = uint64_t{1} << (8 * (5 - count));
  if (numbers[count - 1] >= limit) return std::nullopt;
  uint64_t address = numbers[count - 1];
  // For "1.2.3", 3 is the base, 1 is shifted by 24 and 2 by 16, giving 1.2.0.3.
  for (std::size_t i = 0; i + 1 < count; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<uint32_t>(address);
}

void append_ipv4(std::string& out, uint32_t address) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned byte = (address >> shift) & 0xFFU;
    if (byte >= 100) out.push_back(static_cast<char>('0' + byte / 100));
    // The test is on the whole byte, so the middle zero of 105 is kept.
    if (byte >= 10) out.push_back(static_cast<char>('0' + byte / 10 % 10));
    out.push_back(static_cast<char>('0' + byte % 10));
    if (shift != 0) out.push_back('.');
  }
}

}  // namespace talvenor::url
