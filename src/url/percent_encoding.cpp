/*
 * Percent-encodes, decodes and repairs URL text, appending the result to a string the caller
 * passes. A table computed at compile time holds one bit per encode set for each ASCII byte, so a
 * membership test is one lookup and a mask. The encoder and the sanitizer both step through
 * non-ASCII input with utf8_sequence_length, which tells them how far to advance and whether to
 * keep the sequence or put U+FFFD in its place. The decoder works on single bytes and does not
 * check that its result is UTF-8.
 */
#include "url/percent_encoding.hpp"

#include <array>

namespace talvenor::url {
namespace {

// The enumerator's value is its bit position, so a uint8_t has room for eight sets; path, for
// instance, is 1 << 4 = 16.
constexpr uint8_t bit(EncodeSet set) { return static_cast<uint8_t>(1U << static_cast<unsigned>(set)); }

constexpr uint8_t kAllSets = bit(EncodeSet::c0_control) | bit(EncodeSet::fragment) | bit(EncodeSet::query) |
                             bit(EncodeSet::special_query) | bit(EncodeSet::path) | bit(EncodeSet::userinfo);

// One byte per ASCII code point, one bit per set; each set is built on the
// one before it as the Standard defines them.
constexpr std::array<uint8_t, 128> make_table() {
  std::array<uint8_t, 128> table{};
  for (unsigned c = 0; c < 0x20; ++c) table[c] = kAllSets;
  table[0x7F] = kAllSets;
  auto add = [&table](std::string_view chars, uint8_t sets) {
    for (char c : chars) table[static_cast<unsigned char>(c)] |= sets;
  };
  add("`", bit(EncodeSet::fragment));
  add(" \"<>", bit(EncodeSet::fragment) | bit(EncodeSet::query) | bit(EncodeSet::special_query) |
                   bit(EncodeSet::path) | bit(EncodeSet::userinfo));
  add("#", bit(EncodeSet::query) | bit(EncodeSet::special_query) | bit(EncodeSet::path) |
               bit(EncodeSet::userinfo));
  add("'", bit(EncodeSet::special_query));
  add("?^`{}", bit(EncodeSet::path) | bit(EncodeSet::userinfo));
  add("/:;=@[\\]|", bit(EncodeSet::userinfo));
  return table;
}

constexpr std::array<uint8_t, 128> kEncodeTable = make_table();
constexpr char kHex[] = "0123456789ABCDEF";

void append_encoded_byte(std::string& out, unsigned char c) {
  const char bytes[3] = {'%', kHex[c >> 4], kHex[c & 0xF]};
  out.append(bytes, 3);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The test for 0x80 must come first: it keeps c inside the 128-entry table.
bool in_encode_set(unsigned char c, EncodeSet set) { return c >= 0x80 || (kEncodeTable[c] & bit(set)) != 0; }

std::size_t utf8_sequence_length(std::string_view input, std::size_t& consumed) {
  const auto byte = [&input](std::size_t i) { return static_cast<unsigned char>(input[i]); };
  // The first byte is read unchecked, so `input` must not be empty.
  const unsigned char lead = byte(0);
  // Set before any return, so a caller that gets 0 still moves on by at least one byte and its
  // loop ends.
  consumed = 1;
  std::size_t length = 0;
  // These bounds apply to the second byte only. Narrowing them after E0 and F0 shuts out overlong
  // forms, after ED the surrogates, and after F4 values above U+10FFFF.
  unsigned char lower = 0x80, upper = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // Input that stops early counts as malformed too. For E2 82 41 the third byte fails with
    // `consumed` at 2, so the caller writes one U+FFFD and reads 41 again as "A".
    if (i >= input.size() || byte(i) < lower || byte(i) > upper) return 0;
    lower = 0x80;
    upper = 0xBF;
    consumed = i + 1;
  }
  consumed = length;
  return length;
}

void append_percent_encoded(std::string& out, std::string_view input, EncodeSet set) {
  const uint8_t mask = bit(set);
  std::size_t i = 0;
  while (i < input.size()) {
    // Copy the longest run that needs no encoding in one go.
    std::size_t run = i;
    while (run < input.size()) {
      const auto c = static_cast<unsigned char>(input[run]);
      if (c >= 0x80 || (kEncodeTable[c] & mask) != 0) break;
      ++run;
    }
    out.append(input.data() + i, run - i);
    i = run;
    if (i == input.size()) break;
    const auto c = static_cast<unsigned char>(input[i]);
    if (c < 0x80) {
      append_encoded_byte(out, c);
      ++i;
      continue;
    }
    std::size_t consumed = 0;
    const std::size_t length = utf8_sequence_length(input.substr(i), consumed);
    if (length == 0) {
      out.append("%EF%BF%BD");
    } else {
      for (std::size_t k = 0; k < length; ++k)
        append_encoded_byte(out, static_cast<unsigned char>(input[i + k]));
    }
    i += consumed;
  }
}

void append_percent_decoded(std::string& out, std::string_view input) {
  for (std::size_t i = 0; i < input.size(); ++i) {
    // i + 2 is the index of the second hex digit, so a cut-off "%4" at the end is copied
    // literally.
    if (input[i] == '%' && i + 2 < input.size()) {
      const int high = hex_value(input[i + 1]);
      const int low = hex_value(input[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(input[i]);
  }
}

void append_utf8_sanitized(std::string& out, std::string_view input) {
  std::size_t i = 0;
  while (i < input.size()) {
    std::size_t consumed = 0;
    const std::size_t length = utf8_sequence_length(input.substr(i), consumed);
    if (length == 0) {
      out.append("\xEF\xBF\xBD");
    } else {
      out.append(input.data() + i, length);
    }
    i += consumed;
  }
}

}  // namespace talvenor::url
