/*
 * Feeds JSON texts to parse_fallback_record and checks what comes back: a record whose fields are
 * compared one by one, or an error whose wording is pinned. Valid texts cover a full record, names
 * repeated inside the payload and the ways options can be empty; a table holds the refused ones.
 * The tests share no state, so each runs alone.
 */
#include "bridge/transport/fallback_record.hpp"

#include <gtest/gtest.h>

#include <string>

namespace talvenor::bridge {
namespace {

TEST(FallbackRecordTest, ReadsACall) {
  const auto record = parse_fallback_record(
      R"({"cmd":"plugin:webview|print","callback":1,"error":4294967295,"payload":{"a":[1]},)"
      R"("options":{"headers":{"Varlo-Channel-Id":"3"},"customProtocolIpcBlocked":true},)"
      R"("__VARLO_INVOKE_KEY__":"key","extra":"ignored"})");
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->cmd, "plugin:webview|print");
  EXPECT_EQ(record->callback, 1u);
  // The largest value a u32 holds is accepted; 4294967296, one more, is refused in the Failures
  // table.
  EXPECT_EQ(record->error, 4294967295u);
  // The braces build {"a":[1]}: a list made of pairs that start with a string becomes an object,
  // and {1} becomes an array of one.
  EXPECT_EQ(record->payload, nlohmann::json({{"a", {1}}}));
  EXPECT_EQ(record->headers, (platform::Headers{{"Varlo-Channel-Id", "3"}}));
  EXPECT_TRUE(record->custom_protocol_ipc_blocked);
  // The text also ends with a member named extra, and the record is still read, so an unknown
  // top-level name is no error.
  EXPECT_EQ(record->invoke_key, "key");
}

// Inside the payload the later value wins at both depths: a goes from 1 to 3 and the nested b from
// 1 to 2. A repeated top-level name is treated differently, as the duplicate cmd row in Failures
// shows.
TEST(FallbackRecordTest, ANameRepeatedInsideThePayloadKeepsItsLastValue) {
  const auto record = parse_fallback_record(
      R"({"cmd":"c","callback":0,"error":0,"payload":{"a":1,"n":{"b":1,"b":2},"a":3},"__VARLO_INVOKE_KEY__":"k"})");
  ASSERT_TRUE(record) << record.error();
  EXPECT_EQ(record->payload, nlohmann::json({{"a", 3}, {"n", {{"b", 2}}}}));
}

TEST(FallbackRecordTest, OptionalMembers) {
  for (const std::string_view options :
       {"", R"("options":null,)", R"("options":{},)", R"("options":{"headers":null},)"}) {
    // Each non-empty variant brings its own trailing comma, so the text stays valid JSON when the
    // variant is empty and options is left out.
    const std::string text = std::string(R"({"cmd":"c","callback":0,"error":0,"payload":null,)") +
                             std::string(options) + R"("__VARLO_INVOKE_KEY__":"k"})";
    const auto record = parse_fallback_record(text);
    ASSERT_TRUE(record) << options;
    EXPECT_TRUE(record->headers.empty());
    EXPECT_FALSE(record->custom_protocol_ipc_blocked);
    // A payload of null counts as present; leaving the member out is the error "missing field
    // `payload`".
    EXPECT_TRUE(record->payload.is_null());
  }
}

TEST(FallbackRecordTest, Failures) {
  const struct {
    std::string_view text;
    // Compared after JSON decoding: the row with header X holds a backslash and an n in its raw
    // text, while the expected error holds a real line feed.
    std::string_view error;  // the whole text, or a part of it when partial
    bool partial;
  } cases[] = {
      {R"({"callback":1,"error":2,"payload":null,"__VARLO_INVOKE_KEY__":"k"})", "missing field `cmd`", false},
      {R"({"cmd":"c","error":2,"payload":null,"__VARLO_INVOKE_KEY__":"k"})", "missing field `callback`",
       false},
      {R"({"cmd":"c","callback":1,"payload":null,"__VARLO_INVOKE_KEY__":"k"})", "missing field `error`",
       false},
      {R"({"cmd":"c","callback":1,"error":2,"__VARLO_INVOKE_KEY__":"k"})", "missing field `payload`", false},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null})", "missing field `__VARLO_INVOKE_KEY__`", false},
      {R"({"cmd":5,"callback":1,"error":2,"payload":null,"__VARLO_INVOKE_KEY__":"k"})",
       "invalid type: integer `5`, expected a string in field `cmd`", false},
      {R"({"cmd":"c","callback":-1,"error":2,"payload":null,"__VARLO_INVOKE_KEY__":"k"})",
       "invalid value: integer `-1`, expected u32 in field `callback`", false},
      {R"({"cmd":"c","callback":1,"error":4294967296,"payload":null,"__VARLO_INVOKE_KEY__":"k"})",
       "invalid value: integer `4294967296`, expected u32 in field `error`", false},
      {R"({"cmd":"c","callback":"1","error":2,"payload":null,"__VARLO_INVOKE_KEY__":"k"})",
       "invalid type: string \"1\", expected u32 in field `callback`", false},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null,"options":[],"__VARLO_INVOKE_KEY__":"k"})",
       "invalid type: sequence, expected a map in field `options`", false},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null,"options":{"customProtocolIpcBlocked":1},"__VARLO_INVOKE_KEY__":"k"})",
       "invalid type: integer `1`, expected a boolean in field `customProtocolIpcBlocked`", false},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null,"options":{"headers":{"a":1}},"__VARLO_INVOKE_KEY__":"k"})",
       "invalid type: integer `1`, expected a string in field `headers`", false},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null,"options":{"headers":{"bad name":"v"}},"__VARLO_INVOKE_KEY__":"k"})",
       "invalid header `bad name` `v`", false},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null,"options":{"headers":{"X":"a\nb"}},"__VARLO_INVOKE_KEY__":"k"})",
       "invalid header `X` `a\nb`", false},
      {R"({"cmd":"c","callback":1,"error":2,"payload":null,"options":{"headers":{"":"v"}},"__VARLO_INVOKE_KEY__":"k"})",
       "invalid header `` `v`", false},
      {R"({"cmd":"c","cmd":"d","callback":1,"error":2,"payload":null,"__VARLO_INVOKE_KEY__":"k"})",
       "duplicate field `cmd`", true},
      {R"(["cmd"])", "invalid type: sequence, expected an IPC message object", false},
      {R"({"cmd":)", "line 1", true},
  };
  for (const auto& c : cases) {
    const auto record = parse_fallback_record(c.text);
    // Ends the test if a record was read, so error() below is only called on a failure.
    ASSERT_FALSE(record) << c.text;
    if (c.partial) {
      EXPECT_NE(record.error().find(c.error), std::string::npos) << record.error();
    } else {
      EXPECT_EQ(record.error(), c.error);
    }
  }
}

}  // namespace
}  // namespace talvenor::bridge
