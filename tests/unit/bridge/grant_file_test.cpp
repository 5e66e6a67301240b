/*
 * Runs read_grant_file on whole texts and compares the result with an expected value: the filled
 * AccessTables for a valid text, or a GrantFileError with line, column and message for a refused
 * one. Both tests are tables walked by one loop, so a new case is a new row. Expected grants are
 * built by a helper whose defaults match what the reader fills in for members left out.
 */
#include "bridge/access/grant_file.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace talvenor::bridge {
namespace {

// The default context is local because a grant without a context member reads as local: the row
// {"command": "hello"} expects grant({}, {}).
CommandGrant grant(std::vector<std::string> windows, std::vector<std::string> webviews,
                   GrantContext context = LocalContext{}) {
  // The scope stays empty, so an expected grant equals a read one only if the reader leaves the
  // scope empty too.
  return CommandGrant{.scope = {},
                      .windows = std::move(windows),
                      .webviews = std::move(webviews),
                      .context = std::move(context)};
}

struct ReadCase {
  std::string_view text;
  AccessTables expected;
};

TEST(GrantFile, ReadsEveryForm) {
  const ReadCase cases[] = {
      {R"({
  "allow": [
    {"command": "plugin:event|listen", "windows": ["*"], "webviews": ["main"], "context": "local"},
    {"command": "plugin:app|version", "windows": ["main"], "context": {"remote": "https://*.example.com/*"}}
  ],
  "deny": [{"command": "plugin:window|close", "context": "local"}],
  "applicationGrants": false
})",
       AccessTables{
           .allowed = {{"plugin:event|listen", {grant({"*"}, {"main"})}},
                       {"plugin:app|version",
                        {grant({"main"}, {}, RemoteContext{"https://*.example.com/*"})}}},
           .denied = {{"plugin:window|close", {grant({}, {})}}},
           .application_grants = false,
       }},
      {"{}", AccessTables{}},
      {" \n{\"allow\": [], \"deny\": []}\n", AccessTables{}},
      // Entries of one key append in file order; members come in any order.
      {R"({"applicationGrants": true, "allow": [
            {"command": "hello"},
            {"context": {"remote": "https://a.example/[!x]?"}, "webviews": [], "command": "hello",
             "windows": ["w[0-9]", "\u00e9*"]}]})",
       AccessTables{
           .allowed = {{"hello",
                        {grant({}, {}),
                         grant({"w[0-9]", "\u00e9*"}, {}, RemoteContext{"https://a.example/[!x]?"})}}},
           .denied = {},
           .application_grants = true,
       }},
  };
  for (const auto& [text, expected] : cases) {
    auto read = read_grant_file(text);
    // Stops before the dereference below, which needs a value; the error message is only read when
    // the assertion fails.
    ASSERT_TRUE(read.has_value()) << text << ": " << read.error().message;
    EXPECT_EQ(*read, expected) << text;
  }
}

// Lines and columns count from 1. An unknown or repeated name is reported where that name starts,
// a wrong value where the value starts, and a missing field at the brace of the object that lacks
// it. In {"deny": [], "deny": []} the second name starts at column 14; in {"deny": [{"windows":
// ["*"]}]} the object without a command opens at column 11.
TEST(GrantFile, RefusesAtTheLineAndColumnOfTheOffendingMemberOrValue) {
  const struct {
    std::string_view text;
    GrantFileError error;
  } cases[] = {
      {"{\"allow\": [}",
       {1, 12, "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal"}},
      {"{\"allow\": []}\n{}",
       {2, 1, "syntax error while parsing value - unexpected '{'; expected end of input"}},
      {R"({"allowed": []})",
       {1, 2, "unknown field `allowed`, expected one of `allow`, `deny`, `applicationGrants`"}},
      {"{\n  \"allow\": [\n    {\"command\": \"a\", \"window\": [\"*\"]}\n  ]\n}",
       {3, 22, "unknown field `window`, expected one of `command`, `windows`, `webviews`, `context`"}},
      {R"({"allow": [{"command": "a", "context": {"remote": "x", "url": "y"}}]})",
       {1, 56, "unknown field `url`, expected `remote`"}},
      {R"({"a\"\\": 1})",
       {1, 2, R"(unknown field `a"\`, expected one of `allow`, `deny`, `applicationGrants`)"}},
      {R"({"deny": [], "deny": []})", {1, 14, "duplicate field `deny`"}},
      {R"({"deny": [{"windows": ["*"]}]})", {1, 11, "missing field `command`"}},
      {R"({"allow": [{"command": "a", "context": {}}]})", {1, 40, "missing field `remote`"}},
      {"[]", {1, 1, "invalid type: sequence, expected grants (a JSON object)"}},
      {"\n -1.5e3", {2, 2, "invalid type: floating point `-1500.0`, expected grants (a JSON object)"}},
      {R"({"allow": {}})", {1, 11, "invalid type: map, expected a sequence of grants"}},
      {R"({"allow": ["a"]})", {1, 12, "invalid type: string \"a\", expected a grant (a JSON object)"}},
      {R"({"allow": [{"command": 12}]})", {1, 24, "invalid type: integer `12`, expected a string"}},
      {R"({"allow": [{"command": "a", "windows": "*"}]})",
       {1, 40, "invalid type: string \"*\", expected a sequence of glob patterns"}},
      {R"({"allow": [{"command": "a", "webviews": [null]}]})",
       {1, 42, "invalid type: null, expected a glob pattern (a string)"}},
      {R"({"allow": [{"command": "a", "context": ["local"]}]})",
       {1, 40, "invalid type: sequence, expected `local` or a remote context (a JSON object)"}},
      {R"({"allow": [{"command": "a", "context": "remote"}]})",
       {1, 40, "unknown variant `remote`, expected `local`"}},
      {R"({"allow": [{"command": "a", "context": {"remote": false}}]})",
       {1, 51, "invalid type: boolean `false`, expected a glob pattern (a string)"}},
      {R"({"applicationGrants": "yes"})", {1, 23, "invalid type: string \"yes\", expected a boolean"}},
      {R"({"allow": [{"command": "a", "webviews": ["[main"]}]})",
       {1, 42, "invalid glob pattern `[main`: unclosed character class"}},
      {R"({"allow": [{"command": "a", "context": {"remote": "https://[z-a]"}}]})",
       {1, 51, "invalid glob pattern `https://[z-a]`: range out of order"}},
  };
  for (const auto& [text, error] : cases) {
    auto read = read_grant_file(text);
    ASSERT_FALSE(read.has_value()) << text;
    // Compares position and message together, so rewording an error in the reader means changing
    // its row here.
    EXPECT_EQ(read.error(), error) << text << "\n" << read.error().message;
  }
}

}  // namespace
}  // namespace talvenor::bridge
