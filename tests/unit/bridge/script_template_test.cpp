/*
 * Checks how values get into page scripts. template_expression turns a JSON value into a
 * JSON.parse call on a single-quoted JavaScript string; render_script puts such expressions where
 * __TEMPLATE_x__ stands and plain text where __RAW_x__ stands. Both hand back either the text or
 * an error message, so a value that is not UTF-8 or a name without a value gives no script at all.
 * script_placeholders lists the names a script asks for without rendering it.
 */
#include "bridge/scripts/script_template.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace talvenor::bridge {
namespace {

using ::testing::HasSubstr;

struct ExpressionCase {
  const char* what;
  nlohmann::json value;
  std::string expected;
};

// Two layers of escaping add up: the value is written as JSON, then backslashes and single quotes
// are escaped for the JavaScript string around it. The one backslash of C:\dir becomes two in JSON
// and four in the expression, while the apostrophe of it's gains a backslash in the second step
// alone.
TEST(TemplateExpression, WrapsEscapedJsonInJsonParse) {
  const ExpressionCase cases[] = {
      {"plain string", "main", R"(JSON.parse('"main"'))"},
      {"backslash", R"(C:\dir)", R"(JSON.parse('"C:\\\\dir"'))"},
      {"single quote", "it's", R"(JSON.parse('"it\'s"'))"},
      {"double quote", R"(say "hi")", R"(JSON.parse('"say \\"hi\\""'))"},
      {"non-ASCII kept as UTF-8", "größe ☃", "JSON.parse('\"größe ☃\"')"},
      {"control character", "a\nb", R"(JSON.parse('"a\\nb"'))"},
      {"object", nlohmann::json{{"pattern", "brownfield"}}, R"(JSON.parse('{"pattern":"brownfield"}'))"},
  };
  for (const auto& c : cases) {
    const auto expression = template_expression(c.value);
    ASSERT_TRUE(expression.has_value()) << c.what << ": " << expression.error();
    EXPECT_EQ(*expression, c.expected) << c.what;
  }
}

TEST(TemplateExpression, RefusesTextThatIsNotUtf8) {
  // The byte 0xff occurs in no UTF-8 sequence, so the string has no JSON form.
  const auto expression = template_expression(std::string("bad \xff byte"));
  ASSERT_FALSE(expression.has_value());
  EXPECT_THAT(expression.error(), HasSubstr("cannot be written as JSON"));
}

TEST(RenderScript, ReplacesEveryOccurrenceOfEachKind) {
  const ScriptValues values{.templates = {{"name", "it's"}}, .raws = {{"body", "f(1);"}}};
  const auto rendered =
      render_script("a = __TEMPLATE_name__; b = __TEMPLATE_name__;\n__RAW_body__ __RAW_body__", values);
  ASSERT_TRUE(rendered.has_value()) << rendered.error();
  EXPECT_EQ(*rendered, R"(a = JSON.parse('"it\'s"'); b = JSON.parse('"it\'s"');)"
                       "\nf(1); f(1);");
}

TEST(RenderScript, InsertedTextIsNotRenderedAgain) {
  // A window label may legally read like a placeholder; it must reach the page as written.
  const ScriptValues values{.templates = {{"label", "__TEMPLATE_label__"}},
                            .raws = {{"part", "__RAW_part__"}}};
  const auto rendered = render_script("__TEMPLATE_label__ __RAW_part__", values);
  ASSERT_TRUE(rendered.has_value()) << rendered.error();
  EXPECT_EQ(*rendered, R"(JSON.parse('"__TEMPLATE_label__"') __RAW_part__)");
}

TEST(RenderScript, OnlyWholeIdentifiersArePlaceholders) {
  // The leading x makes the first word one longer identifier, the second has no name between its
  // marks, and the third has neither prefix. As no values are given, taking one of them for a
  // placeholder would fail the rendering.
  const auto rendered = render_script("x__TEMPLATE_a__ __TEMPLATE___ window.__VARLO_INTERNALS__", {});
  ASSERT_TRUE(rendered.has_value()) << rendered.error();
  EXPECT_EQ(*rendered, "x__TEMPLATE_a__ __TEMPLATE___ window.__VARLO_INTERNALS__");
}

TEST(RenderScript, FailsOnAPlaceholderWithoutValue) {
  // Both names exist, but under the other kind: a lookup must not cross from templates to raws or
  // back.
  const ScriptValues values{.templates = {{"raw_only", 1}}, .raws = {{"template_only", "x"}}};
  const std::pair<const char*, const char*> cases[] = {
      {"__TEMPLATE_template_only__", "page script placeholder __TEMPLATE_template_only__ has no value"},
      {"__RAW_raw_only__", "page script placeholder __RAW_raw_only__ has no value"},
  };
  for (const auto& [text, message] : cases) {
    const auto rendered = render_script(text, values);
    ASSERT_FALSE(rendered.has_value()) << text;
    EXPECT_EQ(rendered.error(), message);
  }
}

TEST(RenderScript, FailsOnAValueThatIsNotUtf8) {
  // The byte 0xc3 opens a two-byte sequence that ends here, so the value fails and the rendering
  // fails with it.
  const auto rendered = render_script("__TEMPLATE_x__", {.templates = {{"x", std::string("\xc3")}}});
  EXPECT_FALSE(rendered.has_value());
}

TEST(ScriptPlaceholders, ListsEachOnceInOrder) {
  EXPECT_EQ(script_placeholders("__RAW_b__ __TEMPLATE_a__ __RAW_b__ __VARLO_INTERNALS__"),
            (std::vector<std::string>{"__RAW_b__", "__TEMPLATE_a__"}));
}

}  // namespace
}  // namespace talvenor::bridge
