/*
 * Checks the Z85 encoder on fixed inputs and the invoke key built on it. The key takes its random
 * source as a parameter, so a test can feed known bytes or a failure; without one it uses the
 * default source, which must give different keys.
 */
#include "app/invoke_key.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "app/z85.hpp"

namespace talvenor::app {
namespace {

TEST(Z85, EncodesTheReferenceVector) {
  constexpr std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(hello).value(), "HelloWorld");
}

TEST(Z85, EncodesTheExtremes) {
  constexpr std::array<std::uint8_t, 4> zeros{0, 0, 0, 0};
  constexpr std::array<std::uint8_t, 4> ones{0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(z85_encode(zeros).value(), "00000");
  // 0xFFFFFFFF is 4294967295, whose base-85 digits are 82, 23, 54, 12 and 0, written as "%nSc0".
  EXPECT_EQ(z85_encode(ones).value(), "%nSc0");
}

TEST(Z85, RefusesALengthThatIsNotAMultipleOfFour) {
  constexpr std::array<std::uint8_t, 3> short_input{1, 2, 3};
  EXPECT_FALSE(z85_encode(short_input).has_value());
}

// Z85 writes four bytes as five characters, so twenty characters come from 16 bytes: the first
// eight give "HelloWorld" and the eight zeros give ten "0"s.
TEST(InvokeKey, IsTwentyCharactersOfZ85FromTheRandomSource) {
  auto key = InvokeKey::generate([](std::span<std::uint8_t> out) -> std::expected<void, std::string> {
    for (std::size_t i = 0; i < out.size(); ++i)
      out[i] = i < 8 ? std::array<std::uint8_t, 8>{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}[i] : 0;
    return {};
  });
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->text(), "HelloWorld0000000000");
}

TEST(InvokeKey, ReportsAFailingRandomSource) {
  // The source's own error text must come back unchanged.
  auto key = InvokeKey::generate([](std::span<std::uint8_t>) -> std::expected<void, std::string> {
    return std::unexpected("no entropy");
  });
  ASSERT_FALSE(key.has_value());
  EXPECT_EQ(key.error(), "no entropy");
}

TEST(InvokeKey, DiffersBetweenRuns) {
  auto first = InvokeKey::generate();
  auto second = InvokeKey::generate();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->text().size(), InvokeKey::text_length);
  EXPECT_NE(first->text(), second->text());
}

TEST(SecureRandom, FillsRequestsLargerThanOneRead) {
  std::vector<std::uint8_t> buffer(1000, 0);
  ASSERT_TRUE(read_secure_random(buffer).has_value());
  // 1000 zero bytes from a working source is not a thing that happens.
  EXPECT_NE(std::count(buffer.begin(), buffer.end(), 0), 1000);
}

}  // namespace
}  // namespace talvenor::app
