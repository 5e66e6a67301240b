/*
 * Checks the JSON reader on its own, from text to either a value or an error text. Tables pair an
 * input with the exact value or message, including the line and column where reading stopped.
 * Further tests cover the policy for repeated member names, the length and encoding of messages
 * that quote the input, and the limit on nesting.
 */
#include "bridge/json/json_reader.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace talvenor::bridge {
namespace {

using nlohmann::json;

struct ReadCase {
  std::string_view text;
  json expected;
};

TEST(JsonReader, ReadsValuesWhateverTheMemberOrder) {
  const ReadCase cases[] = {
      {R"({"b": 1, "a": [true, null, "x"]})", json{{"a", {true, nullptr, "x"}}, {"b", 1}}},
      {R"({"a": {"a": 1}, "b": {"a": 2}})", json{{"a", {{"a", 1}}}, {"b", {{"a", 2}}}}},
      {" \n\t-0.5e1 \r\n", json(-5.0)},
      {"18446744073709551615", json(18446744073709551615ULL)},
      {R"("\u00e9\ud83d\ude00")", json("\u00e9\U0001F600")},
      {"{}", json::object()},
  };
  for (const auto& [text, expected] : cases) {
    auto read = read_json(text);
    ASSERT_TRUE(read.has_value()) << text << ": " << read.error();
    EXPECT_EQ(*read, expected) << text;
  }
}

struct ErrorCase {
  std::string_view text;
  std::string_view error;
};

// Lines and columns count from 1, and empty input stops at column 0. A repeated name is refused as
// soon as it has been read: in the first case its closing quote is the twelfth character, before
// the second value. A number too large for a double is an error, not infinity, and comments are
// not accepted.
TEST(JsonReader, RefusesWithTheLineAndColumnWhereItStopped) {
  const ErrorCase cases[] = {
      {R"({"a": 1, "a": 2})", "duplicate field `a` at line 1 column 12"},
      {"{\n  \"outer\": {\"k\": 1,\n    \"k\": 2}}", "duplicate field `k` at line 3 column 7"},
      {"",
       "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal "
       "at line 1 column 0"},
      {"[1,\n 2",
       "syntax error while parsing array - unexpected end of input; expected ']' at line 2 column 2"},
      {"{\"a\" 1}",
       "syntax error while parsing object separator - unexpected number literal; expected ':' "
       "at line 1 column 6"},
      {"[1] x",
       "syntax error while parsing value - invalid literal; last read: '1] x'; expected end of input "
       "at line 1 column 5"},
      {"// note\n1", "syntax error while parsing value - invalid literal; last read: '/' at line 1 column 1"},
      {"1e999", "number overflow parsing '1e999' at line 1 column 5"},
  };
  for (const auto& [text, error] : cases) {
    auto read = read_json(text);
    ASSERT_FALSE(read.has_value()) << text;
    EXPECT_EQ(read.error(), error) << text;
  }
}

// The policies differ by depth: refused_at_top still rejects a repeat in the outermost object, but
// inside a nested one the last value stands. In the nested text the number 1 is replaced whole by
// the array [2].
TEST(JsonReader, RepeatedMembersAreRefusedWhereTheCallerSays) {
  constexpr std::string_view top = R"({"a": 1, "a": 2})";
  constexpr std::string_view nested = R"({"o": {"k": 1, "k": [2]}})";
  const struct {
    RepeatedMembers repeated;
    std::string_view text;
    std::optional<json> value;  // none: refused as a duplicate
  } cases[] = {
      {RepeatedMembers::refused, top, std::nullopt},
      {RepeatedMembers::refused, nested, std::nullopt},
      {RepeatedMembers::refused_at_top, top, std::nullopt},
      {RepeatedMembers::refused_at_top, nested, json{{"o", {{"k", {2}}}}}},
      {RepeatedMembers::last_wins, top, json{{"a", 2}}},
      {RepeatedMembers::last_wins, nested, json{{"o", {{"k", {2}}}}}},
  };
  for (const auto& c : cases) {
    auto read = read_json(c.text, c.repeated);
    if (c.value) {
      ASSERT_TRUE(read.has_value()) << c.text << ": " << read.error();
      EXPECT_EQ(*read, *c.value) << c.text;
    } else {
      ASSERT_FALSE(read.has_value()) << c.text;
      EXPECT_TRUE(read.error().starts_with("duplicate field")) << read.error();
    }
  }
}

TEST(JsonReader, QuotesABadTokenShortAndAsValidText) {
  // A long string that ends in a byte that is not UTF-8: the error must stay
  // short and must itself be encodable as JSON.
  const std::string text = "[\"" + std::string(100000, 'a') + "\xff\"]";
  // The bad byte is at column 100003: a bracket, a quote and 100000 letters come before it. The
  // message keeps only the tail of the string and spells the byte as the four characters \xFF.
  auto read = read_json(text);
  ASSERT_FALSE(read.has_value());
  EXPECT_EQ(read.error(),
            "syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: "
            "'...aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\\xFF' at line 1 column 100003");
  // dump() throws on a string that is not valid UTF-8, so this would fail if the raw byte had been
  // copied into the message.
  EXPECT_NO_THROW((void)json(read.error()).dump());
}

TEST(JsonReader, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack) {
  // Wraps one 0 in the given number of levels, so depth equals the count of opening tokens.
  const auto nested = [](std::size_t depth, std::string_view open, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += "0";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  // Exactly the limit is still accepted, for arrays and objects alike.
  EXPECT_TRUE(read_json(nested(json_max_depth, "[", "]")).has_value());
  EXPECT_TRUE(read_json(nested(json_max_depth, R"({"a":)", "}")).has_value());

  auto arrays = read_json(nested(json_max_depth + 1, "[", "]"));
  ASSERT_FALSE(arrays.has_value());
  // Each level takes one character, so column 129 is the first bracket beyond a limit of 128.
  EXPECT_EQ(arrays.error(), "recursion limit exceeded at line 1 column 129");

  auto unclosed = read_json(std::string(1'000'000, '['));
  ASSERT_FALSE(unclosed.has_value());
  // The same column as before shows that reading stops at the limit, well before the missing
  // closing brackets could matter.
  EXPECT_EQ(unclosed.error(), "recursion limit exceeded at line 1 column 129");

  auto objects = read_json(nested(100'000, R"({"a":)", "}"));
  ASSERT_FALSE(objects.has_value());
  // An object level takes five characters, so the column is not the depth, and only the start of
  // the message is compared.
  EXPECT_TRUE(objects.error().starts_with("recursion limit exceeded at line 1 column ")) << objects.error();
}

}  // namespace
}  // namespace talvenor::bridge
