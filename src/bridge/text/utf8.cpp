#include "bridge/text/utf8.hpp"

#include <cstdint>

#include "url/percent_encoding.hpp"

namespace talvenor::bridge {
namespace {

std::uint8_t byte_at(std::string_view text, std::size_t pos) { return static_cast<std::uint8_t>(text[pos]); }

}  // namespace

// Which sequences are well formed is the URL layer's rule (utf8_sequence_length);
// this file reads the code points of those sequences.
std::optional<char32_t> next_utf8_character(std::string_view text, std::size_t& pos) {
  if (byte_at(text, pos) < 0x80) return char32_t{byte_at(text, pos++)};
  std::size_t consumed = 0;
  const std::size_t length = url::utf8_sequence_length(text.substr(pos), consumed);
  if (length == 0) {
    pos += consumed;
    return std::nullopt;
  }
  // The bits of the lead byte that belong to the code point, by sequence length.
  static constexpr std::uint8_t lead_bits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = byte_at(text, pos) & lead_bits[length];
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte_at(text, pos + i) & 0x3Fu);
  pos += length;
  return value;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (byte_at(text, pos) < 0x80) {
      ++pos;
      continue;
    }
    std::size_t consumed = 0;
    const std::size_t length = url::utf8_sequence_length(text.substr(pos), consumed);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

}  // namespace talvenor::bridge
