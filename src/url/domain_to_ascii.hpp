#pragma once

#include <string>
#include <string_view>

namespace talvenor::url {

// Appends the ASCII form of a domain given as well-formed UTF-8 (already
// percent-decoded), one label at a time. ASCII labels are lower-cased; a label
// with other code points goes through libidn2's UTS #46 non-transitional
// processing; an "xn--" label must decode to one that processes back to it.
// False when a label is refused.
//
// libidn2 holds the labels it converts to IDNA2008's code points and bidi
// rule on top of UTS #46, so it refuses some labels that browsers accept:
// emoji and most symbols, and right-to-left labels that break the bidi rule.
// Pure ASCII labels never reach it.
bool append_domain_to_ascii(std::string& out, std::string_view domain);

}  // namespace talvenor::url
