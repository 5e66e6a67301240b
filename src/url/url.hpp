#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "url/special_scheme.hpp"

namespace talvenor::url {

// Why an input is not a URL. The texts are for diagnostics only.
struct UrlError {
  std::string message;
};

enum class HostKind { none, domain, ipv4, ipv6, opaque, empty };

// A tuple origin for special schemes; every other URL has an opaque origin,
// which equals no other origin.
struct Origin {
  bool opaque = true;
  std::string scheme;
  std::string host;               // serialised host
  std::optional<uint16_t> port;   // absent when the scheme's default
  std::string serialize() const;  // "null" when opaque
  friend bool operator==(const Origin& a, const Origin& b) {
    return !a.opaque && !b.opaque && a.scheme == b.scheme && a.host == b.host && a.port == b.port;
  }
};

// A parsed URL following the WHATWG URL Standard's basic URL parser.
//
// Input is read as UTF-8; a malformed sequence counts as U+FFFD, as it would
// after decoding to code points. Non-ASCII domains are mapped with ICU's
// UTS #46 (non-transitional, with the bidi and joiner checks), as browsers
// map them; all-ASCII domains are only lower-cased.
//
// The serialisation (href) is built once during parsing; every accessor is a
// view into it.
class Url {
 public:
  static std::expected<Url, UrlError> parse(std::string_view input);
  static std::expected<Url, UrlError> parse(std::string_view input, const Url& base);

  const std::string& href() const { return href_; }
  std::string_view scheme() const;  // without ":"
  std::string_view username() const;
  std::string_view password() const;
  HostKind host_kind() const { return host_kind_; }
  std::optional<std::string_view> host() const;  // serialised host, absent when null

  // The host when it names a domain rather than an address:
  // - a special URL's domain host (never an IPv4 or IPv6 host);
  // - for other schemes, whose hosts the Standard keeps opaque, an opaque
  //   host counts as a domain unless it ends in a number, the test that sends
  //   a special host to the IPv4 parser. So "varlo://localhost" has the domain
  //   "localhost", while "varlo://127.0.0.1" and "varlo://[::1]" have none.
  // An empty or absent host has no domain.
  std::optional<std::string_view> domain() const;

  std::optional<uint16_t> port() const { return port_; }  // absent when default or none
  uint16_t port_or_default() const;                       // 0 when the scheme has no default and none is set
  std::string_view path() const;                          // serialised path
  std::optional<std::string_view> query() const;          // without "?"
  std::optional<std::string_view> fragment() const;       // without "#"
  bool has_opaque_path() const { return opaque_path_; }
  bool is_special() const { return scheme_kind_ != SchemeKind::other; }
  Origin origin() const;

  friend bool operator==(const Url& a, const Url& b) { return a.href_ == b.href_; }

 private:
  // Implementation-defined layout; the accessors are the contract. Offsets
  // index href_: scheme ":" ["//" [username [":" password] "@"] host [":" port]]
  // ["/."] path ["?" query] ["#" fragment].
  std::string href_;
  uint32_t scheme_end_ = 0;  // the ":"
  uint32_t username_begin_ = 0, username_end_ = 0;
  uint32_t password_begin_ = 0, password_end_ = 0;
  uint32_t host_begin_ = 0, host_end_ = 0;
  uint32_t authority_end_ = 0;  // after the port, or after ":" without a host
  uint32_t path_begin_ = 0, path_end_ = 0;
  std::optional<uint32_t> query_begin_;     // after "?"
  std::optional<uint32_t> fragment_begin_;  // after "#"
  HostKind host_kind_ = HostKind::none;
  SchemeKind scheme_kind_ = SchemeKind::other;
  std::optional<uint16_t> port_;
  bool opaque_path_ = false;
  friend class UrlParser;
};

}  // namespace talvenor::url
