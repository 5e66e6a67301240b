/*
 * Writes an origin as scheme, host and optional port, or as "null" when it is opaque.
 */
#include "url/url.hpp"

namespace talvenor::url {

std::string Origin::serialize() const {
  if (opaque) return "null";
  std::string text;
  // Nine covers "://", the port's colon and five digits.
  text.reserve(scheme.size() + host.size() + 9);
  text.append(scheme).append("://").append(host);
  if (port) text.append(":").append(std::to_string(*port));
  return text;
}

}  // namespace talvenor::url
