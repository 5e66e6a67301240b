// The argument forms of the window and web view commands, read once each:
// what they accept and the texts with which they refuse.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "commands/geometry/pixel_spec.hpp"
#include "commands/geometry/position_spec.hpp"
#include "commands/geometry/size_limits.hpp"
#include "commands/geometry/size_spec.hpp"
#include "commands/windows/colour.hpp"
#include "commands/windows/cursor_icon.hpp"
#include "commands/windows/effects_spec.hpp"
#include "commands/windows/progress_state.hpp"
#include "commands/windows/window_names.hpp"

namespace talvenor::commands {
namespace {

using nlohmann::json;

// "ok" + what the value converts to, or "error TEXT".
template <class T, class Show>
std::string read(const char* text, Show show) {
  // json::parse throws on malformed text, so a slip in a case shows up as an exception and not as
  // a refusal. The prefix keeps a shown value from passing for an error with the same words.
  auto value = bridge::ArgumentTraits<T>::decode(json::parse(text));
  return value ? "ok " + show(*value) : "error " + value.error();
}

// Default stream formatting drops trailing zeros: 400.0 becomes "400" and 400.5 stays "400.5",
// where std::to_string would give "400.000000". The expected texts rely on this.
std::string number_text(double n) {
  std::ostringstream out;
  out << n;
  return out.str();
}

std::string pair_text(double a, double b) { return number_text(a) + "," + number_text(b); }

TEST(WindowArguments, SizesInEitherUnitAndEitherInnerForm) {
  // Logical values at scale 2.
  const auto show = [](const SizeSpec& s) {
    // Scale 2 tells the units apart: physical 800 x 600 is halved to 400,300, while logical 400 x
    // 300 passes unchanged. At scale 1 a mixed-up unit would not show.
    const auto logical = s.to_logical(2);
    return pair_text(logical.width, logical.height);
  };
  // -1 is an integer outside u32 and so an invalid value; 1.5 is a number of the wrong kind and so
  // an invalid type. The array form takes two elements, width first. Naming both units in one
  // object is refused as a map, although each would decode alone.
  const std::pair<const char*, std::string> cases[] = {
      {R"({"Physical":{"width":800,"height":600}})", "ok 400,300"},
      {R"({"Physical":[800,600]})", "ok 400,300"},
      {R"({"Logical":{"width":400.5,"height":300}})", "ok 400.5,300"},
      {R"({"Logical":[400,300]})", "ok 400,300"},
      {R"({"Physical":{"width":-1,"height":600}})", "error invalid value: integer `-1`, expected u32"},
      {R"({"Physical":{"width":1.5,"height":600}})",
       "error invalid type: floating point `1.5`, expected u32"},
      {R"({"Logical":{"width":"wide","height":1}})", "error invalid type: string \"wide\", expected f64"},
      {R"({"Logical":{"width":1}})", "error missing field `height`"},
      {R"({"Logical":[1,2,3]})", "error invalid length 3, expected struct LogicalSize with 2 elements"},
      {R"({"Physical":"big"})", "error invalid type: string \"big\", expected struct PhysicalSize"},
      {R"({"Device":{"width":1,"height":1}})",
       "error unknown variant `Device`, expected `Physical` or `Logical`"},
      {R"([800,600])", "error invalid type: sequence, expected enum Size"},
      {R"({"Physical":[1,1],"Logical":[1,1]})", "error invalid type: map, expected enum Size"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read<SizeSpec>(text, show), expected) << text;
}

TEST(WindowArguments, PositionsAreSignedInPhysicalPixels) {
  const auto show = [](const PositionSpec& p) {
    const auto logical = p.to_logical(2);
    return pair_text(logical.x, logical.y);
  };
  // Physical -20 at scale 2 gives -10, so the sign survives. 2147483648 is one past the largest
  // i32 and is refused rather than wrapped. A bare string is a wrong type here, not an unknown
  // variant.
  const std::pair<const char*, std::string> cases[] = {
      {R"({"Physical":{"x":-20,"y":40}})", "ok -10,20"},
      {R"({"Physical":[-20,40]})", "ok -10,20"},
      {R"({"Logical":{"x":1.5,"y":-2}})", "ok 1.5,-2"},
      {R"({"Logical":[1.5,-2]})", "ok 1.5,-2"},
      {R"({"Physical":{"x":2147483648,"y":0}})", "error invalid value: integer `2147483648`, expected i32"},
      {R"({"Physical":{"y":0}})", "error missing field `x`"},
      {R"({"Physical":[1]})", "error invalid length 1, expected struct PhysicalPosition with 2 elements"},
      {R"({"Logical":null})", "error invalid type: null, expected struct LogicalPosition"},
      {R"({"Screen":[0,0]})", "error unknown variant `Screen`, expected `Physical` or `Logical`"},
      {R"("here")", "error invalid type: string \"here\", expected enum Position"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read<PositionSpec>(text, show), expected) << text;
}

TEST(WindowArguments, PixelsAndSizeLimits) {
  // A pixel is one number under its unit: physical 300 becomes 150, logical 300.5 stays. A bare
  // 300 is refused because its unit would be open.
  const auto show_pixel = [](const PixelSpec& p) { return number_text(p.to_logical(2)); };
  EXPECT_EQ(read<PixelSpec>(R"({"Physical":300})", show_pixel), "ok 150");
  EXPECT_EQ(read<PixelSpec>(R"({"Logical":300.5})", show_pixel), "ok 300.5");
  EXPECT_EQ(read<PixelSpec>(R"({"Physical":-3})", show_pixel),
            "error invalid value: integer `-3`, expected u32");
  EXPECT_EQ(read<PixelSpec>(R"(300)", show_pixel), "error invalid type: integer `300`, expected enum Pixel");

  const auto show_limits = [](const SizeLimits& l) {
    const auto c = l.to_logical(2);
    // An absent limit prints as "-", which keeps it apart from a limit of 0.
    const auto one = [](const std::optional<double>& v) { return v ? number_text(*v) : "-"; };
    return one(c.min_width) + " " + one(c.min_height) + " " + one(c.max_width) + " " + one(c.max_height);
  };
  // The shown order is min width, min height, max width, max height, whatever the order in the
  // JSON. Physical 200 halves to 100, logical 900 stays, and a null maxWidth counts as not given.
  EXPECT_EQ(read<SizeLimits>(R"({"minWidth":{"Physical":200},"maxHeight":{"Logical":900},"maxWidth":null})",
                             show_limits),
            "ok 100 - - 900");
  EXPECT_EQ(read<SizeLimits>(R"({})", show_limits), "ok - - - -");
  EXPECT_EQ(read<SizeLimits>(R"({"minHeight":{"Inches":2}})", show_limits),
            "error unknown variant `Inches`, expected `Physical` or `Logical`");
  EXPECT_EQ(read<SizeLimits>(R"([1])", show_limits),
            "error invalid type: sequence, expected struct WindowSizeConstraints");
}

TEST(WindowArguments, NamedValues) {
  // Ignores the value: these cases settle that a name is accepted, not which enumerator it
  // becomes.
  const auto ok = [](const auto&) { return std::string("named"); };
  EXPECT_EQ(read<platform::Theme>(R"("dark")", ok), "ok named");
  // Two choices are joined with "or"; from three on, the text changes to "expected one of" with
  // commas, as for the title bar style below.
  EXPECT_EQ(read<platform::Theme>(R"("blue")", ok),
            "error unknown variant `blue`, expected `light` or `dark`");
  EXPECT_EQ(read<platform::Theme>(R"(1)", ok), "error invalid type: integer `1`, expected `light` or `dark`");
  EXPECT_EQ(read<platform::TitleBarStyle>(R"("overlay")", ok), "ok named");
  EXPECT_EQ(read<platform::TitleBarStyle>(R"("hidden")", ok),
            "error unknown variant `hidden`, expected one of `visible`, `transparent`, `overlay`");
  EXPECT_EQ(read<platform::ResizeEdge>(R"("NorthWest")", ok), "ok named");
  // Names are case-sensitive: the same edge with a small first letter is unknown.
  EXPECT_EQ(read<platform::ResizeEdge>(R"("northWest")", ok),
            "error unknown variant `northWest`, expected one of `East`, `North`, `NorthEast`, `NorthWest`, "
            "`South`, "
            "`SouthEast`, `SouthWest`, `West`");
  // The attention kind travels inside an object under `type`, so the bare name is refused even
  // though it is a valid kind.
  EXPECT_EQ(read<platform::AttentionKind>(R"({"type":"Critical"})", ok), "ok named");
  EXPECT_EQ(read<platform::AttentionKind>(R"({"type":"Loud"})", ok),
            "error unknown variant `Loud`, expected `Critical` or `Informational`");
  EXPECT_EQ(read<platform::AttentionKind>(R"({})", ok), "error missing field `type`");
  EXPECT_EQ(read<platform::AttentionKind>(R"("Critical")", ok),
            "error invalid type: string \"Critical\", expected struct UserAttentionType");
}

TEST(WindowArguments, CursorNamesBecomeCssNames) {
  const auto css = [](const CursorIcon& icon) { return std::string(icon.css_name); };
  // Either case of the first letter is accepted, and inner capitals turn into hyphens: ewResize
  // becomes ew-resize. "hand" and "arrow" do not follow that rule; they map to the differently
  // named pointer and default.
  const std::pair<const char*, std::string> cases[] = {
      {R"("default")", "ok default"},
      {R"("hand")", "ok pointer"},
      {R"("arrow")", "ok default"},
      {R"("notAllowed")", "ok not-allowed"},
      {R"("NotAllowed")", "ok not-allowed"},
      {R"("ewResize")", "ok ew-resize"},
      {R"("NwseResize")", "ok nwse-resize"},
      {R"("contextMenu")", "ok context-menu"},
      {R"(7)", "error invalid type: integer `7`, expected a cursor name"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(read<CursorIcon>(text, css), expected) << text;
  // Just the start is compared, since the message goes on after `default`; names listed later can
  // change without touching this test.
  EXPECT_TRUE(read<CursorIcon>(R"("pointy")", css)
                  .starts_with("error unknown variant `pointy`, expected one of `default`"));
}

TEST(WindowArguments, ProgressEffectsAndColours) {
  // The status prints as its enumerator's number, so "paused" is 3, counting from `none` at 0.
  // Reordering the enumerators changes the expected text.
  const auto progress = [](const ProgressState& p) {
    return std::string(p.status ? "status " + std::to_string(static_cast<int>(*p.status)) : "no status") +
           " " + (p.progress ? std::to_string(*p.progress) : "-");
  };
  EXPECT_EQ(read<ProgressState>(R"({"status":"paused","progress":40})", progress), "ok status 3 40");
  // Both members are optional, and a null progress reads like a missing one.
  EXPECT_EQ(read<ProgressState>(R"({"progress":null})", progress), "ok no status -");
  EXPECT_EQ(
      read<ProgressState>(R"({"status":"busy"})", progress),
      "error unknown variant `busy`, expected one of `none`, `normal`, `indeterminate`, `paused`, `error`");
  EXPECT_EQ(read<ProgressState>(R"({"progress":-1})", progress),
            "error invalid value: integer `-1`, expected u64");

  const auto effects = [](const EffectsSpec& e) { return std::to_string(e.effects.size()); };
  // Shows how many effects were read; the state, radius and colour need only be accepted alongside
  // them.
  EXPECT_EQ(
      read<EffectsSpec>(R"({"effects":["mica","blur"],"state":"active","radius":4,"color":"#fff"})", effects),
      "ok 2");
  EXPECT_EQ(read<EffectsSpec>(R"({"state":"active"})", effects), "error missing field `effects`");
  EXPECT_TRUE(
      read<EffectsSpec>(R"({"effects":["glow"]})", effects).starts_with("error unknown variant `glow`"));
  // "#ff" has too few digits. The colour's own error comes through unchanged, compared with the
  // shared constant so that the wording lives in one place.
  EXPECT_EQ(read<EffectsSpec>(R"({"effects":[],"color":"#ff"})", effects),
            "error " + std::string(hex_colour_length_error));

  const auto colour = [](const platform::Colour& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + "," +
           std::to_string(c.alpha);
  };
  // Each pair of hex digits is one channel: 10, 20, 30 are 16, 32, 48. Without a fourth pair alpha
  // becomes 255; the array form below gives alpha itself.
  EXPECT_EQ(read<platform::Colour>(R"("#102030")", colour), "ok 16,32,48,255");
  EXPECT_EQ(read<platform::Colour>(R"([1,2,3,4])", colour), "ok 1,2,3,4");
}

}  // namespace
}  // namespace talvenor::commands
