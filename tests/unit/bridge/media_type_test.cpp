/*
 * Runs a table of texts through parse_media_type and compares what serialize writes back, so
 * accepting, normalising and refusing go through one loop, then checks is against a type with and
 * without a parameter.
 */
#include "bridge/transport/media_type.hpp"

#include <gtest/gtest.h>

namespace talvenor::bridge {
namespace {

TEST(MediaTypeTest, ParsesAndSerialises) {
  const struct {
    std::string_view text;
    std::optional<std::string_view> serialised;  // none: not a media type
  } cases[] = {
      {"application/json", "application/json"},
      {"  Application/JSON\t", "application/json"},
      {"application/json;charset=UTF-8", "application/json; charset=UTF-8"},
      {"text/plain ; Format=\"flowed; odd\" ;", "text/plain; format=\"flowed; odd\""},
      {"text/plain;;a=b", "text/plain; a=b"},
      {"text/plain; a=\"q\\\"x\"", "text/plain; a=\"q\\\"x\""},
      {"", std::nullopt},
      {"json", std::nullopt},
      {"/json", std::nullopt},
      {"text/", std::nullopt},
      {"text /plain", std::nullopt},
      {"text/plain; a", std::nullopt},
      {"text/plain; a=", std::nullopt},
      {"text/plain; a=\"open", std::nullopt},
      {"text/plain x", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto media = parse_media_type(c.text);
    // Stops the table at the first disagreement, so that the dereference of c.serialised below
    // cannot meet an empty optional.
    ASSERT_EQ(media.has_value(), c.serialised.has_value()) << c.text;
    if (media) {
      EXPECT_EQ(media->serialize(), *c.serialised);
    }
  }
  EXPECT_TRUE(parse_media_type("APPLICATION/Octet-Stream")->is("application/octet-stream"));
  // One parameter is enough for is to answer false, although type and subtype agree.
  EXPECT_FALSE(parse_media_type("application/octet-stream; a=b")->is("application/octet-stream"));
}

}  // namespace
}  // namespace talvenor::bridge
