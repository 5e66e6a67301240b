#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "url/parse_error.hpp"
#include "url/url.hpp"

namespace talvenor::url {

// The URL Standard's host parser. Appends the serialised host to `out` and
// tells its kind; on failure `out` may hold a partial host. `is_opaque` is set
// for non-special schemes, whose hosts are kept as percent-encoded text
// unless they are bracketed IPv6 addresses.
std::expected<HostKind, ParseError> append_host(std::string& out, std::string_view input, bool is_opaque);

}  // namespace talvenor::url
