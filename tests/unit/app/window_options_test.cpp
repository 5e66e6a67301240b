/*
 * Checks how a JSON text becomes a `WindowOptions` value, or the text of the error when it is
 * refused. A table of cases, partly written by hand and partly generated from the fields that have
 * other keys, feeds one parameterised test, which reads the text and compares either the resulting
 * options or the error. Three plain tests cover what the table leaves out: the defaults, the list
 * of accepted keys in the unknown-field error, and which failure is reported when a text holds
 * several. The expected values in the table start from the same defaults, so a wrong default is
 * for the defaults test to catch.
 */
#include "app/config/window_options.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/windows/colour.hpp"

namespace talvenor::app {
namespace {

using platform::Colour;

// The parse result is unwrapped without a check, so only texts that parse as a URL belong here.
url::Url url_of(std::string_view text) { return url::Url::parse(text).value(); }

// One case: a JSON text and either the options it yields (the defaults with
// `change` applied) or the error it is refused with.
struct Case {
  // Ends up in the gtest name through `case_name`, so it has to be unique within the table.
  std::string name;
  std::string json;
  // Doubles as the marker of the outcome: an empty function means refusal. A case that expects
  // plain defaults therefore still passes a lambda that does nothing, not `nullptr`.
  std::function<void(WindowOptions&)> change;
  // Compared with the whole message unless `error_is_prefix` is set. Stays empty for accepting
  // cases.
  std::string error = {};
  // Not set by the helpers below; `cases()` derives it from how `error` ends.
  bool error_is_prefix = false;
};

// gtest finds this by argument-dependent lookup and uses it to show the parameter, so a failing
// case prints its JSON text and not the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.json; }

// Leaves `error` and `error_is_prefix` at their member defaults, since the braces name just the
// first three members.
Case accepts(std::string name, std::string json, std::function<void(WindowOptions&)> change) {
  return {std::move(name), std::move(json), std::move(change)};
}
// The `nullptr` makes `change` an empty function, which is what sends the test down its refusal
// branch.
Case refuses(std::string name, std::string json, std::string error) {
  return {std::move(name), std::move(json), nullptr, std::move(error)};
}

// A field with its other keys and a value that differs from its default.
struct Keyed {
  // The camelCase key. Duplicate errors name the field by this one, whichever keys the text used.
  std::string key;
  // One other key for every field here except `disableInputAccessoryView`, which has two. A text
  // is generated for each of them.
  std::vector<std::string> aliases;
  // Raw JSON, pasted as it stands after the colon, so a string value carries its own quotes:
  // `"agent/1"` with quotes, but `1024` without.
  std::string value;
  // Must set exactly what `value` says. If that equalled the default, the case would also pass for
  // a reader that ignored the key.
  std::function<void(WindowOptions&)> change;
};

// Built on the first call and kept for the rest of the run, so the reference stays valid for
// callers. There are 37 rows with 38 other keys between them; the count test near the end of these
// cases relies on the same split.
const std::vector<Keyed>& keyed_fields() {
  static const std::vector<Keyed> fields = {
      {"userAgent", {"user-agent"}, R"("agent/1")", [](auto& o) { o.user_agent = "agent/1"; }},
      {"dragDropEnabled", {"drag-drop-enabled"}, "false", [](auto& o) { o.drag_drop_enabled = false; }},
      {"minWidth", {"min-width"}, "1024", [](auto& o) { o.min_width = 1024; }},
      {"minHeight", {"min-height"}, "680", [](auto& o) { o.min_height = 680; }},
      {"maxWidth", {"max-width"}, "2000.5", [](auto& o) { o.max_width = 2000.5; }},
      {"maxHeight", {"max-height"}, "1500", [](auto& o) { o.max_height = 1500; }},
      {"preventOverflow", {"prevent-overflow"}, "true", [](auto& o) { o.prevent_overflow = true; }},
      {"alwaysOnBottom", {"always-on-bottom"}, "true", [](auto& o) { o.always_on_bottom = true; }},
      {"alwaysOnTop", {"always-on-top"}, "true", [](auto& o) { o.always_on_top = true; }},
      {"visibleOnAllWorkspaces",
       {"visible-on-all-workspaces"},
       "true",
       [](auto& o) { o.visible_on_all_workspaces = true; }},
      {"contentProtected", {"content-protected"}, "true", [](auto& o) { o.content_protected = true; }},
      {"skipTaskbar", {"skip-taskbar"}, "true", [](auto& o) { o.skip_taskbar = true; }},
      {"noRedirectionBitmap",
       {"no-redirection-bitmap"},
       "true",
       [](auto& o) { o.no_redirection_bitmap = true; }},
      {"titleBarStyle",
       {"title-bar-style"},
       R"("overlay")",
       [](auto& o) { o.title_bar_style = platform::TitleBarStyle::overlay; }},
      {"trafficLightPosition",
       {"traffic-light-position"},
       R"({"x": 12, "y": 20.5})",
       [](auto& o) {
         // `x` is written as a whole number and `y` as a fraction, so both kinds of JSON number
         // are read into a position.
         o.traffic_light_position = platform::LogicalPosition{12, 20.5};
       }},
      {"hiddenTitle", {"hidden-title"}, "true", [](auto& o) { o.hidden_title = true; }},
      {"acceptFirstMouse", {"accept-first-mouse"}, "true", [](auto& o) { o.accept_first_mouse = true; }},
      {"tabbingIdentifier",
       {"tabbing-identifier"},
       R"("tabs")",
       [](auto& o) { o.tabbing_identifier = "tabs"; }},
      {"additionalBrowserArgs",
       {"additional-browser-args"},
       R"("--a")",
       [](auto& o) { o.additional_browser_args = "--a"; }},
      {"windowEffects",
       {"window-effects"},
       R"({"effects": ["sidebar"]})",
       [](auto& o) {
         o.window_effects = WindowEffects{{{"effects", {"sidebar"}}}};
       }},
      {"proxyUrl",
       {"proxy-url"},
       R"("http://127.0.0.1:3128")",
       [](auto& o) { o.proxy_url = url_of("http://127.0.0.1:3128"); }},
      {"zoomHotkeysEnabled",
       {"zoom-hotkeys-enabled"},
       "true",
       [](auto& o) { o.zoom_hotkeys_enabled = true; }},
      {"browserExtensionsEnabled",
       {"browser-extensions-enabled"},
       "true",
       [](auto& o) { o.browser_extensions_enabled = true; }},
      {"useHttpsScheme", {"use-https-scheme"}, "true", [](auto& o) { o.use_https_scheme = true; }},
      {"backgroundColor",
       {"background-color"},
       R"("#102030")",
       [](auto& o) {
         // The six digits give 0x10, 0x20 and 0x30, that is 16, 32 and 48. With no fourth pair the
         // alpha is 255, fully opaque.
         o.background_colour = Colour{0x10, 0x20, 0x30, 255};
       }},
      {"backgroundThrottling",
       {"background-throttling"},
       R"("suspend")",
       [](auto& o) { o.background_throttling = BackgroundThrottlingPolicy::suspend; }},
      {"javascriptDisabled", {"javascript-disabled"}, "true", [](auto& o) { o.javascript_disabled = true; }},
      {"allowLinkPreview", {"allow-link-preview"}, "false", [](auto& o) { o.allow_link_preview = false; }},
      {"disableInputAccessoryView",
       {"disable-input-accessory-view", "disable_input_accessory_view"},
       "true",
       [](auto& o) { o.disable_input_accessory_view = true; }},
      {"dataDirectory",
       {"data-directory"},
       R"("/tmp/store")",
       [](auto& o) { o.data_directory = "/tmp/store"; }},
      {"dataStoreIdentifier",
       {"data-store-identifier"},
       "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,255]",
       [](auto& o) {
         // Sixteen elements, the one length that is accepted, ending in 255, the largest value a
         // byte can hold. The refusals below try three elements and a 256.
         o.data_store_identifier = DataStoreIdentifier{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};
       }},
      {"scrollBarStyle",
       {"scroll-bar-style"},
       R"("fluentOverlay")",
       [](auto& o) { o.scroll_bar_style = ScrollBarStyle::fluent_overlay; }},
      {"limitNavigationsToAppBoundDomains",
       {"limit-navigations-to-app-bound-domains"},
       "true",
       [](auto& o) { o.limit_navigations_to_app_bound_domains = true; }},
      {"activityName", {"activity-name"}, R"("plan")", [](auto& o) { o.activity_name = "plan"; }},
      {"createdByActivityName",
       {"created-by-activity-name"},
       R"("plan")",
       [](auto& o) { o.created_by_activity_name = "plan"; }},
      {"requestedBySceneIdentifier",
       {"requested-by-scene-identifier"},
       R"("scene")",
       [](auto& o) { o.requested_by_scene_identifier = "scene"; }},
      {"generalAutofillEnabled",
       {"general-autofill-enabled"},
       "false",
       [](auto& o) { o.general_autofill_enabled = false; }},
  };
  return fields;
}

// Starts with the hand-written cases, marks which of their errors are prefixes, then appends
// generated cases for the keyed fields. For a field with one other key that makes three cases: its
// camelCase key, the other key, and both together. For `disableInputAccessoryView` it makes five.
std::vector<Case> cases() {
  // Columns in the expected errors count from 1. In `{"minWidth": 1, "minWidth": 2}` the second
  // key closes at column 26, where the duplicate is noticed; in `{"minWidth": }` the stray brace
  // is column 14. Colour components show how messages split: 256 and -1 have the right type but
  // are out of range, so they are an invalid value, while 1.5 and "1" are an invalid type. A null
  // is accepted for an optional field such as `minWidth` and refused for `label`.
  std::vector<Case> all = {
      accepts("Empty", "{}", [](auto&) {}),
      accepts("OnlyALabel", R"({"label": "planning"})", [](auto& o) { o.label = "planning"; }),
      // Fields that have no other key.
      accepts("PlainFields",
              R"({"create": false, "center": true, "x": 10, "y": -20.5, "width": 1440, "height": 900,
                  "resizable": false, "maximizable": false, "minimizable": false, "closable": false,
                  "title": "Plan", "fullscreen": true, "focus": false, "focusable": false,
                  "transparent": true, "maximized": true, "visible": false, "decorations": false,
                  "windowClassname": "cls", "theme": "dark", "shadow": false, "incognito": true,
                  "parent": "main", "devtools": true})",
              [](auto& o) {
                // `x` is a whole number and `y` is negative with a fraction, so one text covers
                // both forms of a position. The assignments are chained with commas just to keep
                // the block short.
                o.create = false, o.center = true, o.x = 10, o.y = -20.5, o.width = 1440, o.height = 900;
                // These four are true by default, so they must be set to false here to prove that
                // their keys are read.
                o.resizable = false, o.maximizable = false, o.minimizable = false, o.closable = false;
                // Together with `label` and `url`, the 24 fields of this text are the ones without
                // another key: 24 + 2 + 37 keyed fields make the 63 that the count test expects.
                o.title = "Plan", o.fullscreen = true, o.focus = false, o.focusable = false;
                // A new field that has no other key belongs in this text and this list; nothing
                // generates a case for it.
                o.transparent = true, o.maximized = true, o.visible = false, o.decorations = false;
                // `theme` is given as a lower-case word and becomes an enumerator. Matching is
                // exact, as the refusal of `Visible` shows for the title bar style.
                o.window_classname = "cls", o.theme = platform::Theme::dark, o.shadow = false;
                o.incognito = true, o.parent = "main", o.devtools = true;
              }),
      accepts("NullLeavesOptionalAbsent", R"({"minWidth": null, "theme": null})", [](auto&) {}),
      accepts("UrlAppPath", R"({"url": "settings/page.html"})",
              [](auto& o) { o.url = AppPath{"settings/page.html"}; }),
      accepts("UrlExternal", R"({"url": "https://example.com/a"})",
              [](auto& o) { o.url = ExternalUrl{url_of("https://example.com/a")}; }),
      accepts("UrlPrivateScheme", R"({"url": "about:blank"})",
              [](auto& o) { o.url = CustomSchemeUrl{url_of("about:blank")}; }),
      accepts("PreventOverflowMargin", R"({"preventOverflow": {"width": 10, "height": 20}})",
              [](auto& o) {
                // The field takes two shapes: a boolean, covered by its row among the keyed
                // fields, or a margin object. Half a margin is refused further down with a missing
                // `height`.
                o.prevent_overflow = OverflowMargin{10, 20};
              }),
      accepts("TitleBarTransparent", R"({"titleBarStyle": "transparent"})",
              [](auto& o) { o.title_bar_style = platform::TitleBarStyle::transparent; }),
      accepts("ThrottlingDisabled", R"({"backgroundThrottling": "disabled"})",
              [](auto& o) { o.background_throttling = BackgroundThrottlingPolicy::disabled; }),

      // Colours in every form.
      accepts("ColourHex3", R"({"backgroundColor": "#fa0"})",
              [](auto& o) {
                // In the short form each digit is doubled: f, a and 0 become ff, aa and 00, which
                // are 255, 170 and 0.
                o.background_colour = Colour{255, 170, 0, 255};
              }),
      accepts("ColourHex6", R"({"backgroundColor": "#336699"})",
              [](auto& o) {
                // Two digits for each component, and an alpha of 255 because none is given.
                o.background_colour = Colour{0x33, 0x66, 0x99, 255};
              }),
      accepts("ColourHex8", R"({"backgroundColor": "#33669980"})",
              [](auto& o) {
                // The fourth pair is the alpha: 0x80 is 128, about half opaque. Together with the
                // cases above, this makes 3, 6 and 8 digits accepted; 0, 2, 5 and 9 are refused
                // below.
                o.background_colour = Colour{0x33, 0x66, 0x99, 0x80};
              }),
      accepts("ColourHexUpperNoHash", R"({"backgroundColor": "AbCdEf"})",
              [](auto& o) {
                // The leading `#` may be left out, and upper and lower case may be mixed within
                // one text.
                o.background_colour = Colour{0xAB, 0xCD, 0xEF, 255};
              }),
      accepts("ColourArray3", R"({"backgroundColor": [1, 2, 3]})",
              [](auto& o) {
                // Three numbers are red, green and blue, with alpha filled in as 255.
                o.background_colour = Colour{1, 2, 3, 255};
              }),
      accepts("ColourArray4", R"({"backgroundColor": [0, 128, 255, 0]})",
              [](auto& o) {
                // An alpha of 0 has to survive as given and not be mistaken for an absent one. The
                // row also covers both ends of the range, 0 and 255.
                o.background_colour = Colour{0, 128, 255, 0};
              }),
      accepts("ColourObject", R"({"background-color": {"red": 1, "green": 2, "blue": 3, "alpha": 4}})",
              [](auto& o) {
                // The object form needs all four members: the refusals below leave out `alpha` or
                // add a stranger. This case also uses the hyphenated key, so the colour forms
                // aren't tied to one spelling.
                o.background_colour = Colour{1, 2, 3, 4};
              }),

      refuses("ColourHexTooShort", R"({"backgroundColor": "#ff"})",
              std::string(commands::hex_colour_length_error)),
      refuses("ColourHexFive", R"({"backgroundColor": "#fffff"})",
              std::string(commands::hex_colour_length_error)),
      refuses("ColourHexNine", R"({"backgroundColor": "#fffffffff"})",
              std::string(commands::hex_colour_length_error)),
      refuses("ColourHexEmpty", R"({"backgroundColor": ""})", std::string(commands::hex_colour_length_error)),
      refuses("ColourHexDigit", R"({"backgroundColor": "#ggg"})",
              "Invalid hex color `#ggg`, digits must be 0-9, a-f or A-F"),
      refuses("ColourArrayLength", R"({"backgroundColor": [1, 2]})",
              "invalid length 2, expected an array of 3 or 4 colour components"),
      refuses("ColourComponentTooLarge", R"({"backgroundColor": [1, 2, 256]})",
              "invalid value: integer `256`, expected a colour component from 0 to 255"),
      refuses("ColourComponentNegative", R"({"backgroundColor": [-1, 2, 3]})",
              "invalid value: integer `-1`, expected a colour component from 0 to 255"),
      refuses("ColourComponentFraction", R"({"backgroundColor": [1.5, 2, 3]})",
              "invalid type: floating point `1.5`, expected a colour component from 0 to 255"),
      refuses("ColourComponentText",
              R"({"backgroundColor": {"red": "1", "green": 2, "blue": 3, "alpha": 4}})",
              "invalid type: string \"1\", expected a colour component from 0 to 255"),
      refuses("ColourObjectMissingAlpha", R"({"backgroundColor": {"red": 1, "green": 2, "blue": 3}})",
              "missing field `alpha`"),
      refuses("ColourObjectUnknownMember",
              R"({"backgroundColor": {"red": 1, "green": 2, "blue": 3, "alpha": 4, "grey": 5}})",
              "unknown field `grey`, expected one of `red`, `green`, `blue`, `alpha`"),
      refuses(
          "ColourWrongType", R"({"backgroundColor": true})",
          "invalid type: boolean `true`, expected a colour: a hex text, an array of 3 or 4 numbers, or an "
          "object with red, green, blue and alpha"),

      // Wrong types and values.
      refuses("NotAnObject", "[]", "invalid type: sequence, expected window options (a JSON object)"),
      refuses("BoolAsText", R"({"resizable": "yes"})", "invalid type: string \"yes\", expected a boolean"),
      refuses("NullForRequired", R"({"label": null})", "invalid type: null, expected a string"),
      refuses("TitleAsNumber", R"({"title": 5})", "invalid type: integer `5`, expected a string"),
      refuses("WidthAsText", R"({"width": "800"})", "invalid type: string \"800\", expected a number"),
      refuses("OptionalNumberAsBool", R"({"min-width": true})",
              "invalid type: boolean `true`, expected a number"),
      refuses("UrlAsNumber", R"({"url": 5})",
              "invalid type: integer `5`, expected a URL or a path of the application"),
      refuses("ThemeUnknown", R"({"theme": "blue"})", "unknown variant `blue`, expected `light` or `dark`"),
      refuses("ThemeAsNumber", R"({"theme": 1})", "invalid type: integer `1`, expected `light` or `dark`"),
      refuses("TitleBarStyleCapitalised", R"({"titleBarStyle": "Visible"})",
              "unknown variant `Visible`, expected one of `visible`, `transparent`, `overlay`"),
      refuses("ThrottlingUnknown", R"({"backgroundThrottling": "off"})",
              "unknown variant `off`, expected one of `disabled`, `throttle`, `suspend`"),
      refuses("ScrollBarUnknown", R"({"scrollBarStyle": "fluent"})",
              "unknown variant `fluent`, expected `default` or `fluentOverlay`"),
      refuses("PreventOverflowHalfMargin", R"({"preventOverflow": {"width": 1}})", "missing field `height`"),
      refuses("PreventOverflowText", R"({"preventOverflow": "yes"})",
              "invalid type: string \"yes\", expected a boolean or a margin with width and height"),
      refuses("TrafficLightExtraMember", R"({"trafficLightPosition": {"x": 1, "y": 2, "z": 3}})",
              "unknown field `z`, expected `x` or `y`"),
      refuses("DataStoreShort", R"({"dataStoreIdentifier": [1, 2, 3]})",
              "invalid length 3, expected an array of 16 bytes"),
      refuses("DataStoreByteTooLarge", R"({"dataStoreIdentifier": [0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,256]})",
              "invalid value: integer `256`, expected a byte from 0 to 255"),
      refuses("ProxyNotAURL", R"({"proxyUrl": "http://[::1"})",
              "invalid value: string \"http://[::1\", expected an absolute URL"),
      refuses("ProxyRelative", R"({"proxyUrl": "/proxy"})",
              "invalid value: string \"/proxy\", expected an absolute URL"),
      refuses("WindowEffectsList", R"({"windowEffects": []})",
              "invalid type: sequence, expected a window effects record"),
      refuses("UserAgentLineBreak", R"({"userAgent": "agent/1\nX-Other: 1"})",
              "invalid value: string \"agent/1\\nX-Other: 1\", expected a user agent: products and comments"),

      // Keys outside the table.
      refuses(
          "UnknownKey", R"({"colour": "#fff"})",
          "unknown field `colour`, expected one of `label`, `create`, `url`, `userAgent`, `user-agent`, "),
      refuses("SnakeCaseIsNotAnAlias", R"({"min_width": 1})", "unknown field `min_width`, expected one of "),
      refuses("KeysAreCaseSensitive", R"({"Title": "x"})", "unknown field `Title`, expected one of "),
      refuses("DuplicateInText", R"({"minWidth": 1, "minWidth": 2})",
              "duplicate field `minWidth` at line 1 column 26"),
      refuses("SyntaxError", R"({"minWidth": })",
              "syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal at line 1 "
              "column 14"),
  };
  // An unknown-field error goes on to list the accepted keys, so those cases give just its start,
  // ending in `, ` or `one of `. An error that ends this way is taken for a prefix; a full message
  // written with such an ending would leave its tail unchecked. Accepting cases have an empty
  // error and stay unmarked. The loop has to follow the list above, and the cases appended later
  // are compared in full.
  for (auto& c : all) {
    if (c.error.ends_with(", ") || c.error.ends_with("one of ")) c.error_is_prefix = true;
  }

  // Every other key names the same field as its camelCase key; naming one field
  // through two keys is a duplicate, reported under the camelCase key.
  for (const auto& field : keyed_fields()) {
    // For `minWidth` this builds `{"minWidth": 1024}`. The key is also the case name; being
    // letters only, it reaches gtest unchanged.
    all.push_back(accepts(field.key, "{\"" + field.key + "\": " + field.value + "}", field.change));
    // The inner loop pairs each other key with the camelCase key, not with its fellow aliases. For
    // the one field with two aliases, that pairing is added by hand after the loops.
    for (const auto& alias : field.aliases) {
      // Reuses the same `change`, so an alias must give exactly the options that the camelCase key
      // gives.
      all.push_back(accepts(alias, "{\"" + alias + "\": " + field.value + "}", field.change));
      // Both keys carry the same value, so the refusal comes from the repetition and not from a
      // conflict. The error has no line and column, unlike the same key written twice, which is
      // reported with its position in the text.
      all.push_back(
          refuses("Both_" + field.key + "_" + alias,
                  "{\"" + field.key + "\": " + field.value + ", \"" + alias + "\": " + field.value + "}",
                  "duplicate field `" + field.key + "`"));
    }
  }
  // Two aliases without the camelCase key are still one field named twice, and the error still
  // uses the camelCase name, which occurs nowhere in the text.
  all.push_back(refuses("ThreeKeysOfOneField",
                        R"({"disable-input-accessory-view": true, "disable_input_accessory_view": false})",
                        "duplicate field `disableInputAccessoryView`"));
  return all;
}

// Holds no state; it gives gtest a fixture type through which each `Case` reaches the test body.
class WindowOptionsReading : public testing::TestWithParam<Case> {};

// Runs once for every entry of `cases()`. Which half of the body applies depends on whether the
// case carries a `change`.
TEST_P(WindowOptionsReading, YieldsTheOptionsOrTheError) {
  const Case& c = GetParam();
  auto read = read_window_options_text(c.json);
  if (c.change) {
    // Has to stop the test on failure, because `*read` below is valid only when a value is
    // present.
    ASSERT_TRUE(read.has_value()) << read.error();
    // Starts from the defaults and applies the case's change, so the comparison covers the whole
    // struct: a key that also disturbed another field would fail here.
    WindowOptions expected;
    c.change(expected);
    // Written as a boolean check, so a failure reports just that the two differ. The case name and
    // the printed JSON text are the way to find the field.
    EXPECT_TRUE(*read == expected);
  } else {
    // The reverse guard: `error()` may be read only when there is no value.
    ASSERT_FALSE(read.has_value());
    if (c.error_is_prefix) {
      EXPECT_TRUE(read.error().starts_with(c.error)) << read.error();
    } else {
      EXPECT_EQ(read.error(), c.error);
    }
  }
}

// Turns a case name into one gtest accepts, which means letters, digits and underscores, and no
// two alike. `Empty` stays as it is; `user-agent` becomes `user_agent_` followed by its index.
std::string case_name(const testing::TestParamInfo<Case>& info) {
  // Keys that differ only in "-" and "_" need the index to stay apart.
  std::string name;
  // An underscore counts as replaced too, although it is replaced by itself. So
  // `disable-input-accessory-view` and `disable_input_accessory_view`, which come out the same,
  // both receive an index.
  bool replaced = false;
  for (const char c : info.param.name) {
    // The cast is required: passing a negative `char` to `isalnum` is undefined.
    const bool keep = std::isalnum(static_cast<unsigned char>(c)) != 0;
    name += keep ? c : '_';
    replaced = replaced || !keep;
  }
  // The index is the position in the table, so inserting a case shifts the numbers in later names.
  // A test filter that spells out such a number will then miss its case.
  return replaced ? name + "_" + std::to_string(info.index) : name;
}

// `ValuesIn` copies the vector, so the temporary returned by `cases()` need not outlive this line.
INSTANTIATE_TEST_SUITE_P(Table, WindowOptionsReading, testing::ValuesIn(cases()), case_name);

// The table tests build their expected values from these defaults, so changing one here usually
// calls for a look at the rows that rely on a value differing from it.
TEST(WindowOptions, DefaultsAreThoseOfAPageWindow) {
  const WindowOptions options;
  EXPECT_EQ(options.label, "main");
  EXPECT_TRUE(options.create);
  EXPECT_EQ(options.url, WindowUrl(AppPath{"index.html"}));
  EXPECT_EQ(options.title, "Varlo App");
  EXPECT_EQ(options.width, 800);
  EXPECT_EQ(options.height, 600);
  EXPECT_FALSE(options.center);
  // Joined with `&&`, so a failure says that one of the group is false but not which.
  EXPECT_TRUE(options.resizable && options.maximizable && options.minimizable && options.closable);
  EXPECT_TRUE(options.focus && options.focusable && options.visible && options.decorations && options.shadow);
  EXPECT_TRUE(options.drag_drop_enabled && options.allow_link_preview && options.general_autofill_enabled);
  EXPECT_EQ(options.title_bar_style, platform::TitleBarStyle::visible);
  EXPECT_EQ(options.scroll_bar_style, ScrollBarStyle::default_style);
  // Negating an `||` chain requires each operand to convert to false.
  EXPECT_FALSE(options.min_width || options.min_height || options.max_width || options.max_height);
  // For optional fields such as `user_agent` this means absent, which is not the same as present
  // but empty.
  EXPECT_FALSE(options.user_agent || options.background_colour || options.devtools || options.proxy_url);
}

// Provokes the error with one unknown key, then walks the field table and looks for each key in
// the message. This keeps the message and the table in step when a field is added.
TEST(WindowOptions, UnknownFieldTextListsEveryAcceptedKey) {
  auto read = read_window_options_text(R"({"nope": 1})");
  ASSERT_FALSE(read.has_value());
  std::size_t keys = 0;
  for (const auto& field : window_option_fields()) {
    // Each field has one camelCase key and two slots for aliases; unused slots are empty strings
    // and are skipped, so they don't count.
    for (const auto name : {field.key, field.aliases[0], field.aliases[1]}) {
      if (name.empty()) continue;
      ++keys;
      // The backticks belong to the search. Without them `width` would already be found inside
      // `min-width`, and a missing entry would go unnoticed.
      EXPECT_NE(read.error().find("`" + std::string(name) + "`"), std::string::npos) << name;
    }
  }
  // Both numbers are written out on purpose of this check: adding a field or an alias to the table
  // fails here until they are raised.
  EXPECT_EQ(window_option_fields().size(), 63u);
  // 36 fields with one alias and one field with two give 38, so the message names 101 keys.
  EXPECT_EQ(keys, 63u + 38u);
  // Fixes the order as well: a field's camelCase key comes first and its alias next, with this
  // field closing the list.
  EXPECT_TRUE(read.error().ends_with("`generalAutofillEnabled`, `general-autofill-enabled`"));
}

// Members are read in the order the JSON object keeps them (by key); the
// small records refuse a stranger before they read, then read in their order.
TEST(WindowOptions, TheFirstFailureInReadingOrderIsTold) {
  // `width` sorts before `zzz`, so its type error is told first, while `aaa` sorts before `width`
  // and wins. Inside a margin the order is different: `depth` is refused before any member is
  // read, and `width` is read before `height`, so a missing `width` hides the bad `height`.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"({"width": "x", "zzz": 1})", "invalid type: string \"x\", expected a number"},
      {R"({"aaa": 1, "width": "x"})", "unknown field `aaa`, expected one of "},
      {R"({"preventOverflow": {"height": "a"}})", "missing field `width`"},
      {R"({"preventOverflow": {"width": 1, "height": "a", "depth": 1}})",
       "unknown field `depth`, expected `width` or `height`"},
      {R"({"preventOverflow": {"width": "a", "height": 1}})",
       "invalid type: string \"a\", expected a number"},
  };
  for (const auto& [text, error] : cases) {
    const auto read = read_window_options_text(text);
    ASSERT_FALSE(read.has_value()) << text;
    // A prefix check for all rows, because the `aaa` row gives just the start of the key list.
    EXPECT_TRUE(read.error().starts_with(error)) << read.error();
  }
}

}  // namespace
}  // namespace talvenor::app
