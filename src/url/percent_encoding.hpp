#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace talvenor::url {

// The URL Standard's percent-encode sets. Every set holds the C0 controls and
// every code point above U+007E; they differ only in the printable ASCII they add.
enum class EncodeSet : uint8_t { c0_control, fragment, query, special_query, path, userinfo };

// Whether an ASCII byte belongs to the set (bytes above 0x7E always do).
bool in_encode_set(unsigned char c, EncodeSet set);

// Appends `input`, read as UTF-8, with each byte of a code point in `set`
// written as "%XX". A malformed UTF-8 sequence is written as the encoded
// U+FFFD, as decoding the input to code points would have produced.
void append_percent_encoded(std::string& out, std::string_view input, EncodeSet set);

// Appends `input` with every "%" followed by two hex digits replaced by that
// byte; any other "%" stays literal.
void append_percent_decoded(std::string& out, std::string_view input);

// Appends `input` with every malformed UTF-8 sequence replaced by U+FFFD.
void append_utf8_sanitized(std::string& out, std::string_view input);

// Length of the well-formed UTF-8 sequence starting at input[0], or 0 when it
// is malformed; `consumed` receives how many bytes one U+FFFD stands for.
std::size_t utf8_sequence_length(std::string_view input, std::size_t& consumed);

}  // namespace talvenor::url
