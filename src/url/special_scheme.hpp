/*
 * Holds one compile-time table of special schemes and two linear lookups over it, one from name to
 * kind and one from kind to default port.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenor::url {

// The special schemes and their default ports; every other scheme is "other".
enum class SchemeKind : uint8_t { other, http, https, ws, wss, ftp, file };

struct SpecialScheme {
  std::string_view name;
  SchemeKind kind;
  std::optional<uint16_t> default_port;
};

// A scheme added here also needs its own SchemeKind, as default_port() returns the first entry
// whose kind matches.
inline constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", SchemeKind::ftp, 21},
    {"file", SchemeKind::file, std::nullopt},
    {"http", SchemeKind::http, 80},
    {"https", SchemeKind::https, 443},
    {"ws", SchemeKind::ws, 80},
    {"wss", SchemeKind::wss, 443},
}};

// `scheme` is already lower-case.
constexpr SchemeKind scheme_kind(std::string_view scheme) {
  for (const auto& special : kSpecialSchemes) {
    if (special.name == scheme) return special.kind;
  }
  return SchemeKind::other;
}

// Empty both for file, whose entry has no port, and for other, which has no entry.
constexpr std::optional<uint16_t> default_port(SchemeKind kind) {
  for (const auto& special : kSpecialSchemes) {
    if (special.kind == kind) return special.default_port;
  }
  return std::nullopt;
}

}  // namespace talvenor::url
