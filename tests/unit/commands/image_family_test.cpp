#include "commands/images/image_family.hpp"

#include <gtest/gtest.h>

#include <span>

#include "commands/images/image_ref.hpp"
#include "commands/resources/resources_family.hpp"
#include "support/command_call.hpp"

namespace talvenor::commands {
namespace {

using nlohmann::json;
using testing::call_command;
using testing::ok_value;

struct ImageCommands {
  ResourceTableRegistry resources;
  CommandTableFamily::Table image = image_commands(resources);
  CommandTableFamily::Table close = resources_commands(resources);
};

TEST(ImageFamily, AnImageMadeFromRgbaIsReadBackByteForByte) {
  ImageCommands c;
  const json pixels = {0, 1, 2, 3, 250, 251, 252, 253, 128, 64, 32, 255,
                       9, 8, 7, 0, 255, 255, 255, 255, 1,   1,  1,  1};
  const json rid = ok_value(call_command(c.image, "new", {{"rgba", pixels}, {"width", 3}, {"height", 2}}));
  ASSERT_TRUE(rid.is_number_unsigned());
  EXPECT_EQ(ok_value(call_command(c.image, "rgba", {{"rid", rid}})), pixels);
  EXPECT_EQ(call_command(c.image, "size", {{"rid", rid}}), R"(ok {"width":3,"height":2})");
  // Held by the calling web view only; closed, it is gone.
  EXPECT_EQ(call_command(c.image, "size", {{"rid", rid}}, "side"),
            "error The resource id " + rid.dump() + " is invalid.");
  EXPECT_EQ(call_command(c.close, "close", {{"rid", rid}}), "ok null");
  EXPECT_EQ(call_command(c.image, "rgba", {{"rid", rid}}),
            "error The resource id " + rid.dump() + " is invalid.");
}

TEST(ImageFamily, Failures) {
  ImageCommands c;
  const std::pair<std::string, json> cases[] = {
      {"error expected RGBA image data, found raw bytes", json{{"bytes", {1, 2}}}},
      {"error expected RGBA image data, found a file path", json{{"path", "/tmp/a.png"}}},
      {"error invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8",
       json{{"rgba", {256}}, {"width", 1}, {"height", 1}}},
      {"error invalid args `height` for command `new`: command new missing required key height",
       json{{"rgba", {1, 2, 3, 4}}, {"width", 1}}},
      {"error the RGBA data has 3 bytes, but 1 × 1 pixels need 4",
       json{{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}}},
  };
  EXPECT_EQ(call_command(c.image, "from_bytes", cases[0].second), cases[0].first);
  EXPECT_EQ(call_command(c.image, "from_path", cases[1].second), cases[1].first);
  for (const auto& [reply, args] : std::span(cases).subspan(2))
    EXPECT_EQ(call_command(c.image, "new", args), reply);
  EXPECT_EQ(call_command(c.image, "size", {{"rid", -1}}),
            "error invalid args `rid` for command `size`: invalid value: integer `-1`, expected u32");
  EXPECT_EQ(call_command(c.close, "close", {{"rid", 12}}), "error The resource id 12 is invalid.");
}

TEST(ImageRef, FormsAreTriedInOrderAndOnlyPixelsOrAnIdGiveAnImage) {
  ResourceTable table([] { return ResourceId{42}; });
  table.add(std::make_shared<Image>(std::vector<std::uint8_t>{9, 9, 9, 9}, 1, 1));
  struct Case {
    json value;
    std::string outcome;  // "W×H" of the image, or the failure
  };
  const Case cases[] = {
      {"/tmp/icon.png", "expected RGBA image data, found a file path"},
      {json::array({137, 80, 78, 71}), "expected RGBA image data, found raw bytes"},
      {json::array(), "expected RGBA image data, found raw bytes"},
      {42, "1×1"},
      {43, "The resource id 43 is invalid."},
      {{{"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}, {"width", 2}, {"height", 1}}, "2×1"},
      {{{"rgba", {1, 2, 3, 4}}, {"width", 2}, {"height", 1}},
       "the RGBA data has 4 bytes, but 2 × 1 pixels need 8"},
      {json::array({1, 300}), "data did not match any variant of untagged enum ImageRef"},
      {{{"rgba", {1}}, {"width", 1}}, "data did not match any variant of untagged enum ImageRef"},
      {true, "data did not match any variant of untagged enum ImageRef"},
  };
  for (const auto& [value, outcome] : cases) {
    auto ref = bridge::ArgumentTraits<ImageRef>::decode(value);
    std::string got;
    if (!ref) {
      got = ref.error();
    } else if (auto image = resolve_image(*ref, table)) {
      got = std::to_string((*image)->width()) + "×" + std::to_string((*image)->height());
    } else {
      got = image.error();
    }
    EXPECT_EQ(got, outcome) << value.dump();
  }
}

}  // namespace
}  // namespace talvenor::commands
