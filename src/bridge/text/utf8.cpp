#include "bridge/text/utf8.hpp"

#include <cstdint>

#include "url/percent_encoding.hpp"

namespace talvenor::bridge {
namespace {

std::uint8_t byte_at(std::string_view text, std::size_t pos) { return static_cast<std::uint8_t>(text[pos]); }

}  // namespace

std::optional<char32_t> next_utf8_character(std::string_view text, std::size_t& pos) {
  const std::uint8_t lead = byte_at(text, pos++);
  if (lead < 0x80) return char32_t{lead};

  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the range of the first continuation byte
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }

  for (std::size_t i = 1; i < length; ++i) {
    if (pos >= text.size()) return std::nullopt;
    const std::uint8_t byte = byte_at(text, pos);
    if (byte < low || byte > high) return std::nullopt;
    low = 0x80;
    high = 0xBF;
    value = (value << 6) | (byte & 0x3Fu);
    ++pos;
  }
  return value;
}

bool is_valid_utf8(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (byte_at(text, pos) < 0x80) {
      ++pos;
      continue;
    }
    if (!next_utf8_character(text, pos)) return false;
  }
  return true;
}

std::string utf8_lossy(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    if (next_utf8_character(text, pos)) {
      out.append(text.substr(start, pos - start));
    } else {
      out.append("\xEF\xBF\xBD");
    }
  }
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  url::append_percent_decoded(out, text);
  return out;
}

}  // namespace talvenor::bridge
