#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor::url {

// Whether the last label of `host` (a trailing empty label ignored) is a
// number in any form the IPv4 parser accepts. Such a host must be an IPv4
// address or nothing.
bool ends_in_a_number(std::string_view host);

// The URL Standard's IPv4 parser: one to four dot-separated numbers, each
// decimal, octal ("0" prefix) or hexadecimal ("0x" prefix); the last one fills
// the remaining bytes. Absent when the text is not such an address.
std::optional<uint32_t> parse_ipv4(std::string_view host);

// Dotted-decimal form.
void append_ipv4(std::string& out, uint32_t address);

}  // namespace talvenor::url
