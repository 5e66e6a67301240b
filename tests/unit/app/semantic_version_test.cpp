/*
 * Runs the version parser over a table of accepted texts and a table of refused ones. An accepted
 * text must give the expected fields and then print back unchanged, so parsing may not normalise
 * or drop anything. A refused text must give one exact message, which makes the wording of the
 * errors part of the tested behaviour.
 */
#include "app/config/semantic_version.hpp"

#include <gtest/gtest.h>

namespace talvenor::app {
namespace {

struct VersionCase {
  std::string_view text;
  SemanticVersion expected;
};

TEST(SemanticVersion, ParsesAndWritesBackValidVersions) {
  // The last two fields leave out the `-` or `+` that introduces them. A leading zero is fine in
  // `0alpha`, which is not purely numeric, and in build metadata such as `001`.
  // 18446744073709551615 is 2^64 - 1, the largest value an unsigned 64-bit number holds.
  const VersionCase cases[] = {
      {"1.0.0", {1, 0, 0, "", ""}},
      {"0.0.0", {0, 0, 0, "", ""}},
      {"10.20.30", {10, 20, 30, "", ""}},
      {"1.2.3-alpha.1", {1, 2, 3, "alpha.1", ""}},
      {"1.2.3-0.3.7", {1, 2, 3, "0.3.7", ""}},
      {"1.2.3-x-y-z.--", {1, 2, 3, "x-y-z.--", ""}},
      {"1.2.3-0alpha", {1, 2, 3, "0alpha", ""}},
      {"1.0.0+20130313144700", {1, 0, 0, "", "20130313144700"}},
      {"1.0.0-beta+exp.sha.5114f85", {1, 0, 0, "beta", "exp.sha.5114f85"}},
      {"1.0.0+001.build-1", {1, 0, 0, "", "001.build-1"}},
      {"18446744073709551615.0.0", {18446744073709551615ULL, 0, 0, "", ""}},
  };
  for (const auto& [text, expected] : cases) {
    auto parsed = parse_semantic_version(text);
    ASSERT_TRUE(parsed.has_value()) << text << ": " << parsed.error();
    EXPECT_EQ(*parsed, expected) << text;
    EXPECT_EQ(to_string(*parsed), text);
  }
}

// reason is only the tail of the message; the loop puts the common prefix with the quoted text in
// front.
struct InvalidCase {
  std::string_view text;
  std::string_view reason;
};

TEST(SemanticVersion, RefusesWhatTheGrammarDoesNotAllow) {
  // 18446744073709551616 is one past the 64-bit maximum and must be refused, not wrapped round to
  // 0.
  const InvalidCase cases[] = {
      {"", "empty text"},
      {"1", "expected `.` after major version number"},
      {"1.0", "expected `.` after minor version number"},
      {"v1.0.0", "expected major version number"},
      {"1..0", "expected minor version number"},
      {"01.0.0", "leading zero in major version number"},
      {"1.0.00", "leading zero in patch version number"},
      {"1.0.0.0", "unexpected character `.` after patch version number"},
      {"1.0.0 ", "unexpected character ` ` after patch version number"},
      {"18446744073709551616.0.0", "major version number is too large"},
      {"1.0.0-", "empty identifier in pre-release"},
      {"1.0.0-a..b", "empty identifier in pre-release"},
      {"1.0.0-01", "leading zero in numeric pre-release identifier"},
      {"1.0.0-a_b", "invalid character `_` in pre-release"},
      {"1.0.0+", "empty identifier in build metadata"},
      {"1.0.0+a+b", "invalid character `+` in build metadata"},
  };
  for (const auto& [text, reason] : cases) {
    auto parsed = parse_semantic_version(text);
    ASSERT_FALSE(parsed.has_value()) << text;
    EXPECT_EQ(parsed.error(), "invalid semantic version `" + std::string(text) + "`: " + std::string(reason));
  }
}

}  // namespace
}  // namespace talvenor::app
