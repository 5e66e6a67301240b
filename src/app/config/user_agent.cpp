/*
 * Checks text against the User-Agent grammar in two stages: it decodes the UTF-8 into characters,
 * then walks them once with a reader that moves forward and never backs up. A reader method that
 * returns false may already have moved, so the check as a whole gives up at the first false.
 */
#include "app/config/user_agent.hpp"

#include <string>

#include "bridge/text/utf8.hpp"

namespace talvenor::app {
namespace {

bool is_space(char32_t c) { return c == ' ' || c == '\t'; }

// Latin-1 letters and signs the header grammar lets comments hold.
bool is_obs_text(char32_t c) { return c >= 0x80 && c <= 0xFF; }

bool is_token_character(char32_t c) {
  constexpr std::u32string_view signs = U"!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         signs.find(c) != std::u32string_view::npos;
}

// The gaps in these ranges are "(", ")" and the backslash, which the comment reader handles
// itself.
bool is_comment_text(char32_t c) {
  return is_space(c) || (c >= 0x21 && c <= 0x27) || (c >= 0x2A && c <= 0x5B) || (c >= 0x5D && c <= 0x7E) ||
         is_obs_text(c);
}

class Reader {
 public:
  explicit Reader(std::u32string text) : text_(std::move(text)) {}

  bool done() const { return at_ == text_.size(); }

  bool token() {
    const std::size_t start = at_;
    while (!done() && is_token_character(text_[at_])) ++at_;
    return at_ > start;
  }

  bool product() {
    if (!token()) return false;
    // A bare name is enough, but a slash must be followed by a version: "App" passes and "App/"
    // does not.
    if (done() || text_[at_] != '/') return true;
    ++at_;
    return token();
  }

  // From "(" to its ")", nested comments counted rather than recursed into.
  bool comment() {
    // The reader must stand on "(", so that the depth is 1 before a ")" can lower it. For "(a (b)
    // c)" it goes 1, 2, 1, 0.
    std::size_t depth = 0;
    while (!done()) {
      const char32_t c = text_[at_++];
      if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) return true;
      } else if (c == '\\') {
        // The character after a backslash is consumed here, so an escaped bracket does not change
        // the depth.
        if (done() ||
            !(is_space(text_[at_]) || (text_[at_] >= 0x21 && text_[at_] <= 0x7E) || is_obs_text(text_[at_])))
          return false;
        ++at_;
      } else if (!is_comment_text(c)) {
        return false;
      }
    }
    return false;
  }

  bool spaces() {
    const std::size_t start = at_;
    while (!done() && is_space(text_[at_])) ++at_;
    return at_ > start;
  }

  bool opens_comment() const { return !done() && text_[at_] == '('; }

 private:
  std::u32string text_;
  std::size_t at_ = 0;
};

}  // namespace

bool is_user_agent_header(std::string_view text) {
  if (text.empty()) return true;
  std::u32string characters;
  for (std::size_t pos = 0; pos < text.size();) {
    // Judging characters rather than bytes matters: the euro sign is above 0xFF and is refused,
    // though each of its three bytes would pass as Latin-1.
    const auto c = bridge::next_utf8_character(text, pos);
    if (!c) return false;
    characters += *c;
  }
  Reader reader(std::move(characters));
  if (!reader.product()) return false;
  while (!reader.done()) {
    // Trailing spaces are refused, as nothing follows them.
    if (!reader.spaces() || reader.done()) return false;
    if (!(reader.opens_comment() ? reader.comment() : reader.product())) return false;
  }
  return true;
}

}  // namespace talvenor::app
