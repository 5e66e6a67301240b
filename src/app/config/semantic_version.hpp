#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace talvenor::app {

// A version of the form MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD] (Semantic
// Versioning 2.0.0). The pre-release and build parts keep their dot-separated
// identifiers as text; empty means none.
struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// Fails with "invalid semantic version `TEXT`: " followed by what is wrong.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

std::string to_string(const SemanticVersion& version);

// The launch's probe of the web engine: present when the library's version
// text parses; anything odd counts as absent.
inline bool web_engine_present(std::string_view version_text) {
  return parse_semantic_version(version_text).has_value();
}

}  // namespace talvenor::app
