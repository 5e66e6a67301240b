#include "presentation/webview_behaviours/mouse_button_script.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bridge/scripts/script_template.hpp"

namespace talvenor::presentation {
namespace {

TEST(HistoryButtonScript, CoordinatesAreWholeAndClampedToTheUnsigned32BitRange) {
  // Fractions are cut off, so 12.7 gives 12. Negative values and NaN become 0, and values above
  // the range, infinity included, become 4294967295. The limits matter because converting a double
  // that does not fit an unsigned integer is undefined in C++.
  const struct {
    double points;
    std::uint32_t coordinate;
  } cases[] = {
      {0, 0},
      {12.7, 12},
      {-3.5, 0},
      {4294967295.0, 4294967295u},
      {1e12, 4294967295u},
      {std::numeric_limits<double>::infinity(), 4294967295u},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(view_coordinate(c.points), c.coordinate) << c.points;
}

// The value the script declares under `name`, as the template renders it.
std::string declared(std::string_view name, const nlohmann::json& value) {
  auto expression = bridge::template_expression(value);
  // A fatal assertion cannot be used here, since it needs a function that returns void.
  EXPECT_TRUE(expression.has_value());
  return "const " + std::string(name) + " = " + *expression + ";";
}

TEST(HistoryButtonScript, EveryValueIsJsonEncodedIntoTheScript) {
  // Back and forward map to 3 and 4, the DOM numbers for these buttons, and pressed selects
  // mousedown or mouseup. The two rows set opposite modifiers, so a swapped pair would show. The
  // largest coordinate must come through without turning negative.
  const struct {
    HistoryButtonEvent event;
    std::string_view type;
    unsigned button;
  } cases[] = {
      {{.button = HistoryButton::back,
        .pressed = true,
        .x = 40,
        .y = 7,
        .buttons = 9,
        .click_count = 2,
        .modifiers = {.control = true, .alt = true}},
       "mousedown",
       3},
      {{.button = HistoryButton::forward,
        .pressed = false,
        .x = 4294967295u,
        .y = 0,
        .buttons = 0,
        .click_count = 1,
        .modifiers = {.meta = true, .shift = true}},
       "mouseup",
       4},
  };
  for (const auto& c : cases) {
    auto script = history_button_script(c.event);
    ASSERT_TRUE(script.has_value()) << script.error();
    // A placeholder still in the text would mean that a value was never filled in.
    EXPECT_TRUE(bridge::script_placeholders(*script).empty());
    const auto& e = c.event;
    for (const auto& expected : {
             declared("type", c.type),
             declared("button", c.button),
             declared("x", e.x),
             declared("y", e.y),
             declared("modifiers", {{"ctrlKey", e.modifiers.control},
                                    {"metaKey", e.modifiers.meta},
                                    {"shiftKey", e.modifiers.shift},
                                    {"altKey", e.modifiers.alt}}),
         }) {
      EXPECT_NE(script->find(expected), std::string::npos) << expected;
    }
    // The trailing comma ends the number, so an expected 9 cannot match the start of a longer
    // value such as 90.
    EXPECT_NE(script->find("buttons: " + *bridge::template_expression(e.buttons) + ","), std::string::npos);
    EXPECT_NE(script->find("detail: " + *bridge::template_expression(e.click_count) + ","),
              std::string::npos);
  }
}

}  // namespace
}  // namespace talvenor::presentation
