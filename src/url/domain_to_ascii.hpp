#pragma once

#include <string>
#include <string_view>

namespace talvenor::url {

// The URL Standard's domain to ASCII (not strict), for a domain given as
// well-formed UTF-8, already percent-decoded. Appends the ASCII form and
// returns true, or returns false when UTS #46 refuses the domain.
//
// An all-ASCII domain is only lower-cased: its "xn--" labels are kept as
// they are, whether or not they decode. Any other domain goes whole through
// ICU's UTS #46 mapping, as in the web engines, so that the bidi rule sees
// every label.
bool append_domain_to_ascii(std::string& out, std::string_view domain);

}  // namespace talvenor::url
