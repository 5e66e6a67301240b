#pragma once

#include <cstdint>
#include <string_view>

namespace talvenor::url {

// Why parsing stopped. Internal stages return these small codes; the public
// parse turns one into a UrlError only when the whole input fails.
enum class ParseError : uint8_t {
  missing_scheme,
  host_missing,
  host_invalid_code_point,
  domain_invalid_code_point,
  domain_to_ascii,
  ipv4_invalid,
  ipv6_unclosed,
  ipv6_invalid,
  port_invalid,
  port_out_of_range,
};

// The failure names follow the URL Standard's validation error names, so a
// diagnostic can be looked up there.
constexpr std::string_view describe(ParseError error) {
  switch (error) {
    case ParseError::missing_scheme:
      return "missing-scheme-non-relative-URL: the input has no scheme and no usable base";
    case ParseError::host_missing:
      return "host-missing: the URL needs a host";
    case ParseError::host_invalid_code_point:
      return "host-invalid-code-point: the host contains a forbidden code point";
    case ParseError::domain_invalid_code_point:
      return "domain-invalid-code-point: the domain contains a forbidden code point";
    case ParseError::domain_to_ascii:
      return "domain-to-ASCII: the domain cannot be converted to ASCII";
    case ParseError::ipv4_invalid:
      return "IPv4-invalid: the host ends in a number but is not a valid IPv4 address";
    case ParseError::ipv6_unclosed:
      return "IPv6-unclosed: the IPv6 address lacks its closing bracket";
    case ParseError::ipv6_invalid:
      return "IPv6-invalid: the IPv6 address is malformed";
    case ParseError::port_invalid:
      return "port-invalid: the port is not a number";
    case ParseError::port_out_of_range:
      return "port-out-of-range: the port is greater than 65535";
  }
  return "invalid URL";
}

}  // namespace talvenor::url
