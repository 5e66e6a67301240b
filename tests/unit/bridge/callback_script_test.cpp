/*
 * Checks how JSON text becomes a script expression: short objects and arrays are pasted as
 * literals, longer ones are wrapped as JSON.parse('...') with quotes, backslashes and line breaks
 * escaped. The cases around the limits compare exact strings, while the last one runs the produced
 * script in node and compares values instead.
 */
#include "bridge/callbacks/callback_script.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace talvenor::bridge {
namespace {

// A JSON object whose text is exactly size bytes long.
std::string object_of_size(std::size_t size) { return "{\"a\":\"" + std::string(size - 8, 'x') + "\"}"; }

TEST(CallbackScriptTest, ParseFormThreshold) {
  // The limit is inclusive for literals: 10240 bytes stay as they are and 10241 bytes take the
  // parse form.
  const std::string at_threshold = object_of_size(10240);
  ASSERT_EQ(at_threshold.size(), 10240u);
  EXPECT_EQ(json_to_script_expression(at_threshold).value(), at_threshold);

  const std::string above = object_of_size(10241);
  EXPECT_EQ(json_to_script_expression(above).value(), "JSON.parse('" + above + "')");

  // The loop starts at 2 bytes and adds 2 at a time up to 10240, so the closing bracket makes
  // 10241, the first size over the limit.
  std::string array = "[1";
  while (array.size() < 10240) array += ",1";
  array += "]";
  EXPECT_TRUE(json_to_script_expression(array).value().starts_with("JSON.parse('["));

  // Strings, numbers and the like stay literal whatever their length.
  const std::string long_string = "\"" + std::string(19998, 'q') + "\"";
  EXPECT_EQ(json_to_script_expression(long_string).value(), long_string);
  // Leading spaces are valid JSON, so this is a number of 20001 bytes. The form follows the kind
  // of value, not the length alone.
  std::string padded_number(20000, ' ');
  padded_number += '5';
  EXPECT_EQ(json_to_script_expression(padded_number).value(), padded_number);
}

TEST(CallbackScriptTest, ParseFormEscapesQuotesBackslashesAndLineBreaks) {
  const std::string text =
      "{\"q\":\"it's a \\\"test\\\" \\\\ here\",\n\"pad\":\"" + std::string(10300, 'x') + "\"}";
  const std::string form = json_to_script_expression(text).value();
  EXPECT_TRUE(form.starts_with("JSON.parse('{\"q\":\"it\\'s a \\\\\"test\\\\\" \\\\\\\\ here\",\\n\"pad\""));
  EXPECT_EQ(form.find('\n'), std::string::npos);
}

TEST(CallbackScriptTest, ParseFormThatWouldBeTooLongStaysLiteral) {
  const std::string text = object_of_size(20000);
  // JSON.parse('') adds 14 characters, so the form is 20014 long here. It is used only when it is
  // shorter than the given limit: 20014 still gives the literal, 20015 gives the parse form.
  EXPECT_EQ(json_to_script_expression(text, 20000 + 14).value(), text);
  EXPECT_EQ(json_to_script_expression(text, 20000 + 15).value(), "JSON.parse('" + text + "')");
}

TEST(CallbackScriptTest, InvalidJsonFailsWithTheReadersError) {
  // The cases are empty text, an unclosed object, a trailing comma, a cut word, a byte that is not
  // UTF-8 and a second value after the first.
  for (const std::string_view text : {"", "{", "[1,]", "nul", "\"\xFF\"", "1 2"}) {
    const auto expression = json_to_script_expression(text);
    ASSERT_FALSE(expression) << text;
    EXPECT_FALSE(expression.error().empty());
  }
}

TEST(CallbackScriptTest, ScriptsAndByteArrays) {
  // The largest 32-bit id must be printed unsigned; as a signed number it would come out as -1.
  EXPECT_EQ(callback_script(4294967295u, "null"), "window.__VARLO_INTERNALS__.runCallback(4294967295, null)");
  const std::array<std::uint8_t, 4> bytes{0, 9, 10, 255};
  EXPECT_EQ(bytes_to_json_array(bytes), "[0,9,10,255]");
  EXPECT_EQ(bytes_to_json_array({}), "[]");
}

// The page's engine is not at hand in unit tests; node's is the same language,
// and shows that the parse form yields the very value that was sent.
TEST(CallbackScriptTest, ParseFormRoundTripsThroughAScriptEngine) {
  if (std::system("node --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "node is not installed";
  const std::string pad(10300, 'x');
  // The padding takes each text over 10240 bytes. The second holds U+2028 and U+2029 both as JSON
  // escapes and as raw bytes, plus a CR LF between elements.
  const std::string texts[] = {
      "{\"quote\":\"it's\",\"pad\":\"" + pad + "\"}",
      "[\"back\\\\slash\", \"\\u2028\\u2029\", \"\xE2\x80\xA8 raw separators \xE2\x80\xA9\",\r\n \"" + pad +
          "\"]",
      "{\"nested\":{\"'\":\"\\\"'\\\\'\"},\"pad\":\"" + pad + "\"}",
  };
  // The process id in the name keeps test processes running at the same time out of each other's
  // files.
  const auto dir =
      std::filesystem::temp_directory_path() / ("talvenor-callback-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    const std::string expression = json_to_script_expression(texts[i]).value();
    ASSERT_TRUE(expression.starts_with("JSON.parse('"));
    {
      // The inner block closes this stream, and so flushes the file, before node is started on it.
      std::ofstream script(dir / "check.js");
      script << "const expected = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));\n"
             << "const got = " << expression << ";\n"
             << "process.exit(JSON.stringify(got) === JSON.stringify(expected) ? 0 : 1);\n";
      std::ofstream(dir / "expected.json") << texts[i];
    }
    const std::string command =
        "node " + (dir / "check.js").string() + " " + (dir / "expected.json").string();
    // The script exits with 0 only if both values give the same JSON.stringify text, so a syntax
    // error in the expression fails the case as well.
    EXPECT_EQ(std::system(command.c_str()), 0) << "case " << i;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace talvenor::bridge
