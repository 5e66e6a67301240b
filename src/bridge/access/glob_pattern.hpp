#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::bridge {

// A glob over a whole text, case-sensitive, by Unicode character: "?" one
// character, "*" any run, "[...]" one character of a set or range, "[!...]"
// one character outside it. Every other character, "/" included, matches
// itself.
class GlobPattern {
 public:
  static std::expected<GlobPattern, std::string> compile(std::string_view pattern);

  bool matches(std::string_view text) const;
  const std::string& text() const { return text_; }

 private:
  struct Range {
    char32_t first = 0, last = 0;
  };
  struct Token {
    enum class Kind { literal, any_one, any_run, set } kind = Kind::literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<Range> ranges;
    bool admits(char32_t c) const;
  };

  std::string text_;
  std::vector<Token> tokens_;
};

}  // namespace talvenor::bridge
