/*
 * Turns a glob into a list of tokens and matches that list against a whole text. Both sides are
 * decoded to characters first, so "?" takes one character and not one byte. Only compile can
 * report an error; matches works on tokens that are already well formed.
 */
#include "bridge/access/glob_pattern.hpp"

#include <algorithm>
#include <cstddef>

#include "bridge/text/utf8.hpp"

namespace talvenor::bridge {
namespace {

// Bytes that do not decode become U+FFFD. The loop relies on next_utf8_character moving pos on
// even then. The byte count is enough to reserve, as a character takes at least one byte.
std::vector<char32_t> characters(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) out.push_back(bridge::next_utf8_character(text, pos).value_or(U'\uFFFD'));
  return out;
}

}  // namespace

bool GlobPattern::Token::admits(char32_t c) const {
  const bool in_set =
      std::ranges::any_of(ranges, [c](const Range& r) { return c >= r.first && c <= r.last; });
  return in_set != negated;
}

std::expected<GlobPattern, std::string> GlobPattern::compile(std::string_view pattern) {
  GlobPattern glob;
  glob.text_ = std::string(pattern);
  const std::vector<char32_t> chars = characters(pattern);
  const auto fail = [&](std::string_view why) {
    return std::unexpected("invalid glob pattern `" + std::string(pattern) + "`: " + std::string(why));
  };

  for (std::size_t i = 0; i < chars.size(); ++i) {
    Token token;
    switch (chars[i]) {
      case U'?':
        token.kind = Token::Kind::any_one;
        break;
      case U'*':
        token.kind = Token::Kind::any_run;
        break;
      case U'[': {
        token.kind = Token::Kind::set;
        std::size_t j = i + 1;
        if (j < chars.size() && chars[j] == U'!') {
          token.negated = true;
          ++j;
        }
        // A "]" right after the opening is a member, not the close.
        const std::size_t members_start = j;
        while (j < chars.size() && (chars[j] != U']' || j == members_start)) {
          // A "-" makes a range only between two members: "[a-z]" is one range, while "[a-]" holds
          // "a" and "-".
          if (j + 2 < chars.size() && chars[j + 1] == U'-' && chars[j + 2] != U']') {
            if (chars[j] > chars[j + 2]) return fail("range out of order");
            token.ranges.push_back({chars[j], chars[j + 2]});
            j += 3;
          } else {
            token.ranges.push_back({chars[j], chars[j]});
            ++j;
          }
        }
        if (j >= chars.size()) return fail("unclosed character class");
        // Leaves i on the closing "]", which the loop's own step then passes.
        i = j;
        break;
      }
      default:
        token.literal = chars[i];
    }
    glob.tokens_.push_back(std::move(token));
  }
  return glob;
}

bool GlobPattern::matches(std::string_view text) const {
  const std::vector<char32_t> chars = characters(text);
  // Greedy walk that backtracks to the last "*" on a mismatch; linear in
  // practice and never exponential.
  std::size_t t = 0, c = 0;
  std::optional<std::size_t> star_token;
  std::size_t star_char = 0;
  while (c < chars.size()) {
    if (t < tokens_.size()) {
      const Token& token = tokens_[t];
      if (token.kind == Token::Kind::any_run) {
        // The run starts out empty; star_char marks where the text after it is first tried.
        star_token = t++;
        star_char = c;
        continue;
      }
      const bool one = token.kind == Token::Kind::any_one ||
                       (token.kind == Token::Kind::literal && token.literal == chars[c]) ||
                       (token.kind == Token::Kind::set && token.admits(chars[c]));
      if (one) {
        ++t;
        ++c;
        continue;
      }
    }
    if (!star_token) return false;
    // The last "*" takes one more character and the rest is tried again. For "*ab" on "aab", "b"
    // fails against the second "a", star_char goes from 0 to 1, and "ab" then fits.
    t = *star_token + 1;
    c = ++star_char;
  }
  while (t < tokens_.size() && tokens_[t].kind == Token::Kind::any_run) ++t;
  return t == tokens_.size();
}

}  // namespace talvenor::bridge
