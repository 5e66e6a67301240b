#pragma once

#include <string>
#include <string_view>

namespace talvenor::url {

// Appends the ASCII form of a domain given as well-formed UTF-8 (already
// percent-decoded). ASCII labels are lower-cased; a label with other code
// points, or an "xn--" label, goes through libidn2's UTS #46 non-transitional
// processing one label at a time. False when a label is refused.
//
// libidn2 applies the IDNA2008 label rules on top of UTS #46, so it refuses
// some labels that browsers accept: symbols and emoji, hyphens at both ends
// or in the third and fourth positions, and right-to-left labels that break
// the bidi rule. Pure ASCII labels never reach it and are taken as browsers do.
bool append_domain_to_ascii(std::string& out, std::string_view domain);

}  // namespace talvenor::url
