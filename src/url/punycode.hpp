#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvenor::url {

// Decodes the Punycode part of an A-label (the text after "xn--") to UTF-8,
// following RFC 3492. Absent when the text is not valid Punycode or decodes
// to something that is not a Unicode scalar value.
std::optional<std::string> punycode_decode_to_utf8(std::string_view encoded);

}  // namespace talvenor::url
