/*
 * Reads the parts of a parsed URL back out of one serialised string, href_, using the offsets the
 * parser recorded. Both parse() overloads hand over to UrlParser, with a null pointer standing for
 * no base. The returned views point into href_, so they are valid only while the Url lives
 * unchanged; origin() copies its strings instead.
 */
#include "url/url.hpp"

#include "url/ipv4.hpp"
#include "url/url_parser.hpp"

namespace talvenor::url {

std::expected<Url, UrlError> Url::parse(std::string_view input) { return UrlParser::parse(input, nullptr); }

std::expected<Url, UrlError> Url::parse(std::string_view input, const Url& base) {
  return UrlParser::parse(input, &base);
}

std::string_view Url::scheme() const { return std::string_view(href_).substr(0, scheme_end_); }

std::string_view Url::username() const {
  return std::string_view(href_).substr(username_begin_, username_end_ - username_begin_);
}

std::string_view Url::password() const {
  return std::string_view(href_).substr(password_begin_, password_end_ - password_begin_);
}

std::optional<std::string_view> Url::host() const {
  // The kind, not the length, tells an absent host from an empty one, which comes back as an empty
  // view.
  if (host_kind_ == HostKind::none) return std::nullopt;
  return std::string_view(href_).substr(host_begin_, host_end_ - host_begin_);
}

std::optional<std::string_view> Url::domain() const {
  switch (host_kind_) {
    case HostKind::domain:
      return host();
    case HostKind::opaque: {
      const std::string_view text = *host();
      if (ends_in_a_number(text)) return std::nullopt;
      return text;
    }
    case HostKind::none:
    case HostKind::ipv4:
    case HostKind::ipv6:
    case HostKind::empty:
      return std::nullopt;
  }
  return std::nullopt;
}

uint16_t Url::port_or_default() const {
  if (port_) return *port_;
  return default_port(scheme_kind_).value_or(0);
}

std::string_view Url::path() const {
  return std::string_view(href_).substr(path_begin_, path_end_ - path_begin_);
}

std::optional<std::string_view> Url::query() const {
  if (!query_begin_) return std::nullopt;
  const uint32_t end = fragment_begin_ ? *fragment_begin_ - 1 : static_cast<uint32_t>(href_.size());
  return std::string_view(href_).substr(*query_begin_, end - *query_begin_);
}

std::optional<std::string_view> Url::fragment() const {
  if (!fragment_begin_) return std::nullopt;
  return std::string_view(href_).substr(*fragment_begin_);
}

Origin Url::origin() const {
  switch (scheme_kind_) {
    case SchemeKind::http:
    case SchemeKind::https:
    case SchemeKind::ws:
    case SchemeKind::wss:
    case SchemeKind::ftp:
      // Dereferencing host() relies on the parser, which refuses these schemes without a host.
      return Origin{
          .opaque = false, .scheme = std::string(scheme()), .host = std::string(*host()), .port = port_};
    case SchemeKind::file:
      // A default Origin is opaque, so two file URLs do not compare as the same origin, even when
      // their text is equal.
      return Origin{};
    case SchemeKind::other:
      break;
  }
  // A blob URL takes the origin of the http(s) URL it was made under.
  if (scheme() == "blob") {
    // The nesting goes one level deep, since origin() is called again only on an http or https
    // URL.
    const auto inner = parse(path());
    if (inner && (inner->scheme_kind_ == SchemeKind::http || inner->scheme_kind_ == SchemeKind::https)) {
      return inner->origin();
    }
  }
  return Origin{};
}

}  // namespace talvenor::url
