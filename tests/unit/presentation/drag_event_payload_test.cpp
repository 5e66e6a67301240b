/*
 * Checks the event name and JSON payload produced for each drag phase, and the refusal of paths
 * that cannot be written as JSON text.
 */
#include "presentation/webview_behaviours/drag_event_payload.hpp"

#include <gtest/gtest.h>

namespace talvenor::presentation {
namespace {

using platform::DragEvent;
using platform::DragPhase;
using platform::ViewPoint;

// The views point at string literals, which outlive the table.
struct PayloadCase {
  DragEvent event;
  std::string_view name;
  std::string_view payload;
};

// Enter and drop carry paths, even an empty list; over drops them although the event has some.
// Whole coordinates keep a fraction, so 120 is written as 120.0.
TEST(DragEvent, NamesAndPayloadsWithPositionsWrittenWithAFraction) {
  const std::vector<std::string> files = {"/home/ana/plan.csv", "/tmp/caf\u00e9 \"2\".pdf"};
  const PayloadCase cases[] = {
      {{DragPhase::enter, files, {120, 45.5}},
       "varlo://drag-enter",
       R"({"paths":["/home/ana/plan.csv","/tmp/café \"2\".pdf"],"position":{"x":120.0,"y":45.5}})"},
      {{DragPhase::over, files, {0, 7}}, "varlo://drag-over", R"({"position":{"x":0.0,"y":7.0}})"},
      {{DragPhase::drop, {}, {3, 4}}, "varlo://drag-drop", R"({"paths":[],"position":{"x":3.0,"y":4.0}})"},
      {{DragPhase::leave, files, {3, 4}}, "varlo://drag-leave", "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drag_event_name(c.event.phase), c.name);
    auto payload = drag_event_payload(c.event);
    // Leave has a payload too, the JSON value null, which is not the same as having no payload.
    ASSERT_TRUE(payload.has_value()) << c.name;
    EXPECT_EQ(payload->dump(), c.payload) << c.name;
  }
}

TEST(DragEvent, APathThatIsNotTextGivesNoPayload) {
  // The byte 0xff never occurs in UTF-8, so the second path is not text. One such path withholds
  // the whole payload, although "/tmp/ok" is fine.
  const DragEvent dropped{DragPhase::drop, {"/tmp/ok", "/tmp/bad\xff"}, {1, 1}};
  EXPECT_FALSE(drag_event_payload(dropped).has_value());
  // An over event carries no paths, so it is unaffected.
  EXPECT_TRUE(drag_event_payload({DragPhase::over, dropped.paths, {1, 1}}).has_value());
}

}  // namespace
}  // namespace talvenor::presentation
