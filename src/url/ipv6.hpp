#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor::url {

using Ipv6Address = std::array<uint16_t, 8>;

// The URL Standard's IPv6 parser, given the text between the brackets: hex
// pieces, one "::" compression, and an optional dotted IPv4 tail.
std::optional<Ipv6Address> parse_ipv6(std::string_view text);

// Bracketed, lower-case, without leading zeros, the first longest run of two
// or more zero pieces compressed to "::".
void append_ipv6(std::string& out, const Ipv6Address& address);

}  // namespace talvenor::url
