#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvenor::bridge {

// A media type as written in a Content-Type header:
// type "/" subtype *( OWS ";" OWS [ name "=" ( token / quoted-string ) ] ).
// Type, subtype and parameter names compare case-insensitively and are kept
// in lower case; parameter values are kept as written (quotes removed).
struct MediaType {
  std::string type;
  std::string subtype;
  std::vector<std::pair<std::string, std::string>> parameters;

  // "type/subtype" followed by "; name=value" for each parameter.
  std::string serialize() const;
  // Whether this is exactly the given "type/subtype", without parameters.
  bool is(std::string_view essence) const;
};

std::optional<MediaType> parse_media_type(std::string_view text);

}  // namespace talvenor::bridge
