/*
 * Turns the host part of a URL into its serialised form, appended to the caller's string, and
 * tells which kind it is. Bracketed input goes to the IPv6 parser, opaque hosts are checked and
 * percent-encoded, and the rest is decoded, converted to ASCII, checked, and then read as IPv4 if
 * its last label is a number.
 */
#include "url/host_parser.hpp"

#include "url/domain_to_ascii.hpp"
#include "url/ipv4.hpp"
#include "url/ipv6.hpp"
#include "url/percent_encoding.hpp"

namespace talvenor::url {
namespace {

// Forbidden host code points: NUL, tab, LF, CR, space, # / : < > ? @ [ \ ] ^ |
bool is_forbidden_host_code_point(unsigned char c) {
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// Forbidden domain code points add the C0 controls, "%" and DEL.
bool is_forbidden_domain_code_point(unsigned char c) {
  return is_forbidden_host_code_point(c) || c < 0x20 || c == '%' || c == 0x7F;
}

std::expected<HostKind, ParseError> append_opaque_host(std::string& out, std::string_view input) {
  // The whole input is checked before anything is appended, so a refusal leaves `out` as it was. A
  // "%" passes, and an empty host is a success here, unlike in append_domain.
  for (char c : input) {
    if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(ParseError::host_invalid_code_point);
    }
  }
  append_percent_encoded(out, input, EncodeSet::c0_control);
  return input.empty() ? HostKind::empty : HostKind::opaque;
}

bool is_plain_ascii(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || c == '%') return false;
  }
  return true;
}

std::expected<HostKind, ParseError> append_domain(std::string& out, std::string_view input) {
  // `out` may already hold earlier text, so the checks and the IPv4 rewrite below touch only what
  // follows this point.
  const std::size_t begin = out.size();
  if (is_plain_ascii(input)) {
    // Nothing to decode, and domain to ASCII only lower-cases ASCII.
    for (char c : input) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  } else {
    std::string decoded;
    append_percent_decoded(decoded, input);
    std::string domain;
    domain.reserve(decoded.size());
    // Percent-decoding can give any bytes, such as a lone 0xFF, but domain to ASCII needs
    // well-formed UTF-8.
    append_utf8_sanitized(domain, decoded);
    if (!append_domain_to_ascii(out, domain)) return std::unexpected(ParseError::domain_to_ascii);
  }
  const std::string_view ascii = std::string_view(out).substr(begin);
  if (ascii.empty()) return std::unexpected(ParseError::domain_to_ascii);
  // Checked after decoding and mapping, because those can bring in forbidden characters: "a%2Fb"
  // becomes "a/b" and is refused here.
  for (char c : ascii) {
    if (is_forbidden_domain_code_point(static_cast<unsigned char>(c))) {
      return std::unexpected(ParseError::domain_invalid_code_point);
    }
  }
  if (!ends_in_a_number(ascii)) return HostKind::domain;
  const auto address = parse_ipv4(ascii);
  if (!address) return std::unexpected(ParseError::ipv4_invalid);
  out.resize(begin);
  append_ipv4(out, *address);
  return HostKind::ipv4;
}

}  // namespace

std::expected<HostKind, ParseError> append_host(std::string& out, std::string_view input, bool is_opaque) {
  // Tested before is_opaque, so a bracketed address is parsed as IPv6 for either sort of scheme.
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']' || input.size() < 2) return std::unexpected(ParseError::ipv6_unclosed);
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return std::unexpected(ParseError::ipv6_invalid);
    append_ipv6(out, *address);
    return HostKind::ipv6;
  }
  if (is_opaque) return append_opaque_host(out, input);
  return append_domain(out, input);
}

}  // namespace talvenor::url
