/*
 * Parses version text strictly and writes it back out. The parser cuts the text at "+" and then at
 * "-", reads three numbers from what is left in front, and checks the two cut-off parts identifier
 * by identifier. The first problem found ends the parse, and the public function puts the whole
 * text in front of its message. Nothing is normalised, so a parsed version prints as the text it
 * came from.
 */
#include "app/config/semantic_version.hpp"

#include <algorithm>
#include <limits>

namespace talvenor::app {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Expects digits only; the caller has already cut the run at the first other character. The part
// name is used just for the messages.
std::expected<std::uint64_t, std::string> parse_number(std::string_view digits, std::string_view part) {
  if (digits.empty()) return std::unexpected("expected " + std::string(part) + " version number");
  if (digits.size() > 1 && digits.front() == '0') {
    return std::unexpected("leading zero in " + std::string(part) + " version number");
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, because unsigned arithmetic would wrap silently. With
    // 1844674407370955161 read so far, a next digit of 5 gives exactly the 64-bit maximum and
    // passes, while 6 is refused.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return std::unexpected(std::string(part) + " version number is too large");
    }
    value = value * 10 + digit;
  }
  return value;
}

// Pre-release and build parts: non-empty identifiers of [0-9A-Za-z-] separated by
// dots; in a pre-release, an all-digit identifier may not have a leading zero.
std::expected<void, std::string> check_identifiers(std::string_view text, std::string_view part,
                                                   bool numeric_without_leading_zero) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = std::min(text.find('.', start), text.size());
    const std::string_view identifier = text.substr(start, dot - start);
    // Catches an empty part, a leading or trailing dot and two dots in a row. For "alpha." the
    // second round starts at the end of the text and finds nothing.
    if (identifier.empty()) return std::unexpected("empty identifier in " + std::string(part));
    if (const auto bad = std::ranges::find_if_not(identifier, is_identifier_char); bad != identifier.end()) {
      return std::unexpected("invalid character `" + std::string(1, *bad) + "` in " + std::string(part));
    }
    // Refuses "01" but accepts "0" and "0a".
    if (numeric_without_leading_zero && identifier.size() > 1 && identifier.front() == '0' &&
        std::ranges::all_of(identifier, is_digit)) {
      return std::unexpected("leading zero in numeric " + std::string(part) + " identifier");
    }
    if (dot == text.size()) return {};
    start = dot + 1;
  }
}

std::expected<SemanticVersion, std::string> parse(std::string_view text) {
  if (text.empty()) return std::unexpected(std::string("empty text"));
  // The build part is cut off first because it may itself contain "-": "1.0.0+a-b" has the build
  // "a-b" and no pre-release. When a sign is missing, its position is npos and substr keeps the
  // whole text.
  const std::size_t build_at = text.find('+');
  const std::string_view before_build = text.substr(0, build_at);
  const std::size_t pre_at = before_build.find('-');
  const std::string_view core = before_build.substr(0, pre_at);

  SemanticVersion version;
  std::uint64_t* const numbers[] = {&version.major, &version.minor, &version.patch};
  constexpr std::string_view parts[] = {"major", "minor", "patch"};
  std::string_view rest = core;
  for (std::size_t i = 0; i < 3; ++i) {
    // The run of digits may be empty, which parse_number reports: "1..2" fails for want of a minor
    // number.
    const auto end = std::ranges::find_if_not(rest, is_digit);
    const auto length = static_cast<std::size_t>(end - rest.begin());
    auto number = parse_number(rest.substr(0, length), parts[i]);
    if (!number) return std::unexpected(number.error());
    *numbers[i] = *number;
    rest.remove_prefix(length);
    if (i < 2) {
      if (!rest.starts_with('.')) {
        return std::unexpected("expected `.` after " + std::string(parts[i]) + " version number");
      }
      rest.remove_prefix(1);
    }
  }
  if (!rest.empty()) {
    return std::unexpected("unexpected character `" + std::string(1, rest.front()) +
                           "` after patch version number");
  }

  // Tests the position, not the text, so "1.0.0-" is refused for an empty identifier instead of
  // passing as a plain 1.0.0.
  if (pre_at != std::string_view::npos) {
    const std::string_view pre_release = before_build.substr(pre_at + 1);
    if (auto checked = check_identifiers(pre_release, "pre-release", true); !checked) {
      return std::unexpected(checked.error());
    }
    version.pre_release = pre_release;
  }
  if (build_at != std::string_view::npos) {
    const std::string_view build = text.substr(build_at + 1);
    if (auto checked = check_identifiers(build, "build metadata", false); !checked) {
      return std::unexpected(checked.error());
    }
    version.build = build;
  }
  return version;
}

}  // namespace

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
  auto version = parse(text);
  if (!version)
    return std::unexpected("invalid semantic version `" + std::string(text) + "`: " + version.error());
  return version;
}

std::string to_string(const SemanticVersion& version) {
  std::string text = std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' +
                     std::to_string(version.patch);
  if (!version.pre_release.empty()) text += '-' + version.pre_release;
  if (!version.build.empty()) text += '+' + version.build;
  return text;
}

}  // namespace talvenor::app
