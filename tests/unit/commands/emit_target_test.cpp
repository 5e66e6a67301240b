/*
 * Covers the rules for naming and addressing events. An event name passes a character check; an
 * EmitTarget describes either whom an emission is for or what a listener listens as, and has a
 * JSON form tagged by its kind. The tests take names first, then the JSON form in both directions
 * with its decoding errors, and last reaches, which decides whether an emission to one target
 * arrives at a listener registered with another.
 */
#include "commands/events/emit_target.hpp"

#include <gtest/gtest.h>

#include "commands/events/event_name.hpp"

namespace talvenor::commands {
namespace {

using Kind = EmitTarget::Kind;

// The empty name passes, as it holds no character to refuse. Letters outside ASCII count as
// letters, so größe and 日本42 pass as well.
TEST(EventName, LettersNumbersAndFourMarksAreValid) {
  for (const std::string_view name : {"a:b/c-d_e", "", "größe", "varlo://drag-drop", "日本42"}) {
    EXPECT_TRUE(is_valid_event_name(name)) << name;
    EXPECT_TRUE(check_event_name(name).has_value()) << name;
  }
  // The last name holds no forbidden mark; it is refused because its final byte is not valid
  // UTF-8.
  for (const std::string_view name : {"a.b", "a b", "it's", "back\\slash", "line\nbreak", "bad\xff"}) {
    EXPECT_FALSE(is_valid_event_name(name)) << name;
  }
  EXPECT_EQ(check_event_name("a.b").error(),
            "only alphanumeric, '-', '/', ':', '_' permitted for event names: a.b");
}

TEST(EmitTarget, EveryKindRoundTripsThroughItsJsonForm) {
  const std::vector<std::pair<EmitTarget, std::string>> table = {
      {EmitTarget::any(), R"({"kind":"Any"})"},
      {EmitTarget::any_label("main"), R"({"kind":"AnyLabel","label":"main"})"},
      {EmitTarget::app(), R"({"kind":"App"})"},
      {EmitTarget::window("main"), R"({"kind":"Window","label":"main"})"},
      {EmitTarget::webview("a/b"), R"({"kind":"Webview","label":"a/b"})"},
      {EmitTarget::webview_window("größe"), R"({"kind":"WebviewWindow","label":"größe"})"},
  };
  // The text is compared literally, so kind must be written before label, and a target without a
  // label must write no label member.
  for (const auto& [target, text] : table) {
    EXPECT_EQ(to_json_text(target), text);
    EXPECT_EQ(emit_target_from_json(nlohmann::json::parse(text)), target) << text;
  }
  // Other members are ignored, and so is a label of an unlabelled kind.
  EXPECT_EQ(emit_target_from_json(nlohmann::json::parse(R"({"kind":"App","label":"x","extra":1})")),
            EmitTarget::app());
}

TEST(EmitTarget, DecodingErrors) {
  // Kinds are matched with regard to case, so any is as unknown as Tab. A label has to be a string
  // and pass its own character check: the dot in a.b is refused while decoding, before a target
  // exists.
  const std::vector<std::pair<std::string, std::string>> table = {
      {R"({"kind":"Window"})", "missing field `label`"},
      {R"({"label":"main"})", "missing field `kind`"},
      {R"({"kind":"Tab","label":"main"})",
       "unknown variant `Tab`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
       "`WebviewWindow`"},
      {R"({"kind":"any"})",
       "unknown variant `any`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
       "`WebviewWindow`"},
      {R"({"kind":"Window","label":"a.b"})",
       "Window labels must only include alphanumeric characters, `-`, `/`, `:` and `_`."},
      {R"({"kind":"Window","label":5})", "invalid type: integer `5`, expected a string"},
      {R"("Any")", "invalid type: string \"Any\", expected internally tagged enum EmitTarget"},
  };
  for (const auto& [text, error] : table) {
    const auto decoded = emit_target_from_json(nlohmann::json::parse(text));
    ASSERT_FALSE(decoded.has_value()) << text;
    EXPECT_EQ(decoded.error(), error) << text;
  }
}

// For each emission target, which listener targets it reaches, as the kinds'
// initials (y: Any, L: AnyLabel, A: App, W: Window, V: Webview, B: WebviewWindow),
// all labelled "main"; a listener of another label is reached only when it is Any.
TEST(EmitTarget, MatchingTable) {
  // Entry i here belongs to letter i of initials, so the two must keep the same order. An emission
  // to window main reaches entries 0, 1 and 3, which spells yLW.
  const std::vector<EmitTarget> listeners = {EmitTarget::any(),           EmitTarget::any_label("main"),
                                             EmitTarget::app(),           EmitTarget::window("main"),
                                             EmitTarget::webview("main"), EmitTarget::webview_window("main")};
  const std::string initials = "yLAWVB";
  const std::vector<std::pair<EmitTarget, std::string>> table = {
      {EmitTarget::any(), "yLAWVB"},
      {EmitTarget::any_label("main"), "yLWVB"},
      {EmitTarget::app(), "yA"},
      {EmitTarget::window("main"), "yLW"},
      {EmitTarget::webview("main"), "yLV"},
      {EmitTarget::webview_window("main"), "yLB"},
  };
  for (const auto& [emission, reached] : table) {
    std::string got;
    for (std::size_t i = 0; i < listeners.size(); ++i) {
      if (reaches(emission, listeners[i])) got += initials[i];
    }
    EXPECT_EQ(got, reached) << to_json_text(emission);
    // Any and App carry no label that could differ, so the checks with another label apply to the
    // other four kinds.
    if (emission.labelled()) {
      EXPECT_FALSE(reaches(emission, EmitTarget::window("other")));
      EXPECT_FALSE(reaches(emission, EmitTarget::any_label("other")));
      EXPECT_TRUE(reaches(emission, EmitTarget::any()));
    }
  }
}

}  // namespace
}  // namespace talvenor::commands
