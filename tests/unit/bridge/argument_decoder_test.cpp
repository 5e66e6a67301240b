/*
 * Checks how the arguments of a command are read from the body of an invoke call, which is either
 * JSON or raw bytes. A decoder is built from the command name and the body, and is then asked for
 * a key and a type, as required or as optional. The tests fix the error texts, which name the
 * argument and the command before the detail, and the handling of null, missing keys, number
 * ranges and channel values.
 */
#include "bridge/routing/argument_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvenor::bridge {
namespace {

using nlohmann::json;

TEST(ArgumentDecoderTest, RequiredArgumentFailures) {
  // 4294967296 is 2 to the power of 32, one more than a u32 can hold, while -1 fails at the lower
  // end. Both are an invalid value, whereas 1.5 for an i32 is an invalid type.
  const InvokeBody object = json{{"label", nullptr}, {"count", -1}, {"big", 4294967296}, {"ratio", 1.5}};
  // A JSON array has no keys, so asking it for one gives the same missing-key error as an object
  // without that key.
  const InvokeBody array = json::array({"main"});
  // Bytes are a different failure: even an optional argument is refused, and isn't treated as
  // absent.
  const InvokeBody raw = std::vector<std::uint8_t>{1, 2};
  const struct {
    // Points at one of the bodies above, which outlive the table, so several rows can share one
    // body.
    const InvokeBody* body;
    std::string_view key;
    // The type to read is a template argument and can't be stored in a row, so each row supplies a
    // lambda without captures that names the type and returns the error. It reads `error()`
    // directly, so a row must be one that fails.
    std::string (*decode)(const ArgumentDecoder&, std::string_view);
    std::string_view text;
  } cases[] = {
      {&object, "label", [](const auto& d, auto k) { return d.template required<std::string>(k).error(); },
       "invalid args `label` for command `set_title`: invalid type: null, expected a string"},
      {&object, "title", [](const auto& d, auto k) { return d.template required<std::string>(k).error(); },
       "invalid args `title` for command `set_title`: command set_title missing required key title"},
      {&array, "title", [](const auto& d, auto k) { return d.template required<std::string>(k).error(); },
       "invalid args `title` for command `set_title`: command set_title missing required key title"},
      {&raw, "title", [](const auto& d, auto k) { return d.template required<std::string>(k).error(); },
       "invalid args `title` for command `set_title`: command set_title expected a value for key title but "
       "the "
       "IPC call used a bytes payload"},
      {&raw, "title", [](const auto& d, auto k) { return d.template optional<std::string>(k).error(); },
       "invalid args `title` for command `set_title`: command set_title expected a value for key title but "
       "the "
       "IPC call used a bytes payload"},
      {&object, "", [](const auto& d, auto k) { return d.template required<std::string>(k).error(); },
       "invalid args `` for command `set_title`: command set_title has an argument with no name with a "
       "non-optional value"},
      {&object, "count", [](const auto& d, auto k) { return d.template required<std::uint32_t>(k).error(); },
       "invalid args `count` for command `set_title`: invalid value: integer `-1`, expected u32"},
      {&object, "big", [](const auto& d, auto k) { return d.template required<std::uint32_t>(k).error(); },
       "invalid args `big` for command `set_title`: invalid value: integer `4294967296`, expected u32"},
      {&object, "ratio", [](const auto& d, auto k) { return d.template optional<std::int32_t>(k).error(); },
       "invalid args `ratio` for command `set_title`: invalid type: floating point `1.5`, expected i32"},
  };
  for (const auto& c : cases) {
    const ArgumentDecoder decoder("set_title", *c.body);
    EXPECT_EQ(c.decode(decoder, c.key), c.text) << c.key;
  }
}

// The body also holds `unasked`, which no call reads and which causes no error.
TEST(ArgumentDecoderTest, ReadsValuesAndTreatsNullOptionalsAsAbsent) {
  const InvokeBody body = json{{"label", "main"}, {"eventId", 7},  {"payload", nullptr},  {"flag", true},
                               {"scale", 2},      {"ids", {1, 2}}, {"unasked", "ignored"}};
  const ArgumentDecoder decoder("listen", body);
  EXPECT_EQ(decoder.required<std::string>("label").value(), "main");
  EXPECT_EQ(decoder.required<std::uint32_t>("eventId").value(), 7u);
  // The next line reads the same null as an optional string and gets nothing. Asked for as `json`,
  // null is a value in its own right.
  EXPECT_EQ(decoder.required<json>("payload").value(), nullptr);  // any JSON, null included
  EXPECT_EQ(decoder.optional<std::string>("payload").value(), std::nullopt);
  EXPECT_EQ(decoder.optional<std::string>("missing").value(), std::nullopt);
  EXPECT_EQ(decoder.optional<bool>("flag").value(), true);
  // A whole number is accepted where a double is wanted.
  EXPECT_EQ(decoder.required<double>("scale").value(), 2.0);
  EXPECT_EQ(decoder.required<std::vector<std::uint32_t>>("ids").value(), (std::vector<std::uint32_t>{1, 2}));
}

TEST(ArgumentDecoderTest, ChannelValues) {
  const struct {
    json value;
    // Present when the value must decode to this callback number; absent when `detail` must match
    // the error.
    std::optional<std::uint32_t> id;
    // Just the part after the common prefix naming the argument and the command.
    std::string_view detail;
  } cases[] = {
      {"__CHANNEL__:12", 12, ""},
      {"__CHANNEL__:+12", 12, ""},
      {"__CHANNEL__:4294967295", 4294967295u, ""},
      {"__CHANNEL__:4294967296", std::nullopt,
       "invalid channel value `__CHANNEL__:4294967296`, expected a string in the `__CHANNEL__:ID` format"},
      {"12", std::nullopt, "invalid channel value `12`, expected a string in the `__CHANNEL__:ID` format"},
      {"__CHANNEL__:", std::nullopt,
       "invalid channel value `__CHANNEL__:`, expected a string in the `__CHANNEL__:ID` format"},
      {"__CHANNEL__:-1", std::nullopt,
       "invalid channel value `__CHANNEL__:-1`, expected a string in the `__CHANNEL__:ID` format"},
      {12, std::nullopt, "invalid type: integer `12`, expected a string"},
  };
  // The number after `__CHANNEL__:` must fit in 32 bits: 4294967295 is the last one accepted. A
  // leading `+` is allowed, while a minus sign, an empty number and a missing prefix share one
  // error. A JSON number fails earlier, as it isn't a string.
  for (const auto& c : cases) {
    const InvokeBody body = json{{"handler", c.value}};
    const auto channel = ArgumentDecoder("on_menu", body).required<ChannelId>("handler");
    if (c.id) {
      // Guards the access to `channel->callback`, which is valid only when decoding succeeded.
      ASSERT_TRUE(channel) << c.value;
      EXPECT_EQ(channel->callback, *c.id);
    } else {
      ASSERT_FALSE(channel) << c.value;
      EXPECT_EQ(channel.error(), "invalid args `handler` for command `on_menu`: " + std::string(c.detail));
    }
  }
}

// The field comes first and the command second; both are strings, so swapping them would compile
// and just show up in this text.
TEST(ArgumentDecoderTest, StateNotManagedText) {
  EXPECT_EQ(
      state_not_managed_text("menus", "popup"),
      "state not managed for field `menus` on command `popup`. You must call `.manage()` before using this "
      "command");
}

}  // namespace
}  // namespace talvenor::bridge
