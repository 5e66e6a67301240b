/*
 * Checks how C++ records are filled from JSON through a table that ties member names to fields.
 * The same kind of table is used by three readers: command arguments, records inside a value, and
 * configurations. They differ in which error comes first, in how unknown names and null are
 * treated, and in the wording of the messages. Each test turns the result into one text, so
 * successes and failures can share a table.
 */
#include "bridge/json/json_record.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bridge/routing/argument_decoder.hpp"

namespace talvenor::bridge {
namespace {

using nlohmann::json;

// A command's arguments: one required, one optional with a default, one that
// may be absent.
struct GreetArgs {
  std::string name;
  // Keeps 5 when the key is absent, but an explicit null is an error, since the member is not a
  // std::optional.
  std::uint32_t count = 5;
  // Null and an absent key both leave this empty.
  std::optional<std::string> nick;
  static constexpr auto fields = std::tuple{
      required("name", &GreetArgs::name),
      optional("count", &GreetArgs::count),
      optional("nick", &GreetArgs::nick),
  };
};

// Gives the error text, or "read" on success, so that the table can also hold a case that must
// pass.
std::string failure(const InvokeBody& body) {
  auto read = ArgumentDecoder("greet", body).read<GreetArgs>();
  return read ? "read" : read.error();
}

// Fields are checked in the table's order, not the body's: nlohmann::json sorts "count" before
// "name", yet with both wrong the error is about name. An array body counts as having no keys, a
// raw body gets a message of its own, and the unknown key "other" is ignored. For count, -1 is an
// invalid value rather than an invalid type, because it is an integer outside the range of u32.
TEST(JsonRecordTest, CommandArgumentsFailAtTheFirstFieldInTableOrder) {
  const struct {
    InvokeBody body;
    std::string_view text;
  } cases[] = {
      {json::object(), "invalid args `name` for command `greet`: command greet missing required key name"},
      {json{{"count", "x"}, {"nick", 3}},
       "invalid args `name` for command `greet`: command greet missing required key name"},
      {json{{"name", 5}, {"count", "x"}},
       "invalid args `name` for command `greet`: invalid type: integer `5`, expected a string"},
      {json{{"name", "a"}, {"count", -1}, {"nick", 3}},
       "invalid args `count` for command `greet`: invalid value: integer `-1`, expected u32"},
      // Null is a value: a member that is no std::optional refuses it.
      {json{{"name", "a"}, {"count", nullptr}},
       "invalid args `count` for command `greet`: invalid type: null, expected u32"},
      {json{{"name", "a"}, {"nick", 3}},
       "invalid args `nick` for command `greet`: invalid type: integer `3`, expected a string"},
      {json::array({"a"}),
       "invalid args `name` for command `greet`: command greet missing required key name"},
      {std::vector<std::uint8_t>{1},
       "invalid args `name` for command `greet`: command greet expected a value for key name but the IPC "
       "call used a "
       "bytes payload"},
      {json{{"name", "a"}, {"nick", nullptr}, {"other", 1}}, "read"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.body), c.text);
}

TEST(JsonRecordTest, CommandArgumentsKeepDefaultsAndTakeNullAsAbsent) {
  const InvokeBody body = json{{"name", "ana"}, {"nick", nullptr}};
  const auto read = ArgumentDecoder("greet", body).read<GreetArgs>();
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->name, "ana");
  // The body has no count, so the member's initial value must survive the reading.
  EXPECT_EQ(read->count, 5u);
  EXPECT_EQ(read->nick, std::nullopt);
}

// A record inside a value, with a reader of its own for one field.
std::expected<std::string, std::string> shout(const json& value) {
  // This text reaches the caller unchanged. Null comes here too unless the form treats it as
  // missing, which is why {"text": null} gives "not a word" in one case and "missing field `text`"
  // in another.
  if (!value.is_string()) return std::unexpected(std::string("not a word"));
  // The added mark shows in the result that this reader ran and not the default one for strings.
  return value.get<std::string>() + "!";
}

// The third argument for text replaces the default reader of that field alone; bold keeps the one
// for its type.
struct Label {
  std::string text;
  bool bold = false;
  static constexpr auto fields = std::tuple{
      required("text", &Label::text, shout),
      optional("bold", &Label::bold),
  };
};

// With null_is_missing, a null counts as an absent key: a required field is then reported missing
// and an optional one keeps its default. In the last case bold and text are both wrong, and text
// is reported because it comes first in the table, although "bold" sorts first in the value.
TEST(JsonRecordTest, RecordsInsideValuesTellTheDecodersTexts) {
  const struct {
    json value;
    RecordForm form;
    std::string_view text;
  } cases[] = {
      {json::array(), {.expected = "struct Label"}, "invalid type: sequence, expected struct Label"},
      {json{{"bold", true}}, {.expected = "struct Label"}, "missing field `text`"},
      {json{{"text", 1}}, {.expected = "struct Label"}, "not a word"},
      {json{{"text", nullptr}}, {.expected = "struct Label"}, "not a word"},
      {json{{"text", nullptr}},
       {.expected = "struct Label", .null_is_missing = true},
       "missing field `text`"},
      {json{{"text", "a"}, {"bold", nullptr}},
       {.expected = "struct Label"},
       "invalid type: null, expected a boolean"},
      {json{{"text", "a"}, {"bold", nullptr}},
       {.expected = "struct Label", .null_is_missing = true},
       "read a!"},
      {json{{"text", "a"}, {"size", 1}}, {.expected = "struct Label"}, "read a!"},
      // A closed record refuses a stranger before it reads any member.
      {json{{"size", 1}},
       {.expected = "struct Label", .closed = true},
       "unknown field `size`, expected `text` or `bold`"},
      {json{{"bold", 1}, {"text", 2}}, {.expected = "struct Label", .closed = true}, "not a word"},
  };
  for (const auto& c : cases) {
    const auto read = read_record<Label>(c.value, Label::fields, c.form);
    // Appends the field on success, so "read a!" confirms the value as well as the outcome.
    EXPECT_EQ(read ? "read " + read->text : read.error(), c.text) << c.value;
  }
}

// A configuration: every field optional, one with other names, one required.
struct Settings {
  std::string title = "untitled";
  // Accepts three spellings for one field. They share a single slot, so two of them in one object
  // are a repeat.
  std::optional<double> min_width;
  bool shown = true;
  std::string id;
  static constexpr auto fields = std::tuple{
      optional("title", &Settings::title),
      optional("minWidth", &Settings::min_width).also_named("min-width", "min_width"),
      optional("shown", &Settings::shown),
      required("id", &Settings::id),
  };
};

// Here errors follow the members of the object, not the table: with a bad title, "bogus" is
// reported because it sorts before "title", whereas "zzz" comes after it and the title's error
// wins. Given both "min-width" and "minWidth", the second is the duplicate, and the message uses
// the field's main name. A required field is found missing although no member was wrong.
TEST(JsonRecordTest, ConfigurationsAreReadInMemberOrder) {
  const struct {
    std::string_view text;
    std::string_view outcome;
  } cases[] = {
      {R"({"id": "a"})", "untitled - 1 a"},
      {R"({"id": "a", "min-width": 3, "title": "t", "shown": false})", "t 3 0 a"},
      {R"({"id": "a", "min_width": null})", "untitled - 1 a"},
      {R"({"title": "t"})", "missing field `id`"},
      // nlohmann::json keeps members in key order: "bogus" comes first.
      {R"({"title": 5, "bogus": 1})",
       "unknown field `bogus`, expected one of `title`, `minWidth`, `min-width`, "
       "`min_width`, `shown`, `id`"},
      {R"({"title": 5, "zzz": 1})", "invalid type: integer `5`, expected a string"},
      {R"({"minWidth": 1, "min-width": 2})", "duplicate field `minWidth`"},
      {R"({"": 1})",
       "unknown field ``, expected one of `title`, `minWidth`, `min-width`, `min_width`, `shown`, `id`"},
      {"[]", "invalid type: sequence, expected settings"},
  };
  for (const auto& c : cases) {
    const auto read =
        read_record_in_member_order<Settings>(json::parse(c.text), Settings::fields, "settings");
    std::string outcome;
    if (read) {
      // Joins title, width, shown and id, with "-" for no width. The cast to int prints 3 instead
      // of 3.000000, and shown prints as 1 or 0, so the defaults with id "a" read "untitled - 1
      // a".
      outcome = read->title + " " +
                (read->min_width ? std::to_string(static_cast<int>(*read->min_width)) : "-") + " " +
                std::to_string(read->shown) + " " + read->id;
    } else {
      outcome = read.error();
    }
    EXPECT_EQ(outcome, c.outcome) << c.text;
  }
}

}  // namespace
}  // namespace talvenor::bridge
