/*
 * Checks which texts is_user_agent_header accepts, first with a table of short cases and then with
 * one very deeply nested comment.
 */
#include "app/config/user_agent.hpp"

#include <gtest/gtest.h>

namespace talvenor::app {
namespace {

// What the web engine (WebKitGTK 2.50) took and refused as a user agent.
TEST(UserAgent, HeldToTheHeaderGrammar) {
  // In a comment, é passes but € does not, as it lies beyond Latin-1. The "\x7f" literal is split
  // because the hex escape would otherwise take in the b. The text with a NUL needs its length
  // given, or the view would end after "a".
  const std::pair<std::string_view, bool> cases[] = {
      {"", true},
      {"a", true},
      {"Mozilla/5.0 (X11; Linux x86_64)", true},
      {"a/b c/d", true},
      {"a\tb", true},
      {"a  b", true},
      {"x (\u00e9)", true},
      {"a (b (c))", true},
      {"a (b \\) c)", true},
      {"%s%n%d", true},
      {"'", true},
      {"\u00e9t\u00e9", false},
      {"Plan de charge \u2014 \u00e9t\u00e9 2027 \u2713", false},
      {"a\nb", false},
      {" lead", false},
      {"trail ", false},
      {"(comment only)", false},
      {"x/", false},
      {"/x", false},
      {"a (unclosed", false},
      {"a\x7f"
       "b",
       false},
      {"a)b", false},
      {"x (\u20ac)", false},
      {"<b>gras</b>", false},
      {"\\", false},
      {"\"", false},
      {std::string_view("a\0b", 3), false},
      {"a \xff", false},
  };
  for (const auto& [text, accepted] : cases) EXPECT_EQ(is_user_agent_header(text), accepted) << text;
}

TEST(UserAgent, DeepCommentsAreCountedNotRecursedInto) {
  // 100000 nested comments could exhaust the stack if each level were a recursive call.
  const std::string deep = "a " + std::string(100000, '(') + std::string(100000, ')');
  EXPECT_TRUE(is_user_agent_header(deep));
  // One more closing parenthesis has no partner, so the same text is now refused, like "a)b"
  // above.
  EXPECT_FALSE(is_user_agent_header(deep + ")"));
}

}  // namespace
}  // namespace talvenor::app
