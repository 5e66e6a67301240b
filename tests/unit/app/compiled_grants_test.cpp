#include "app/config/compiled_grants.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "bridge/access/grant_file.hpp"

namespace talvenor::app {
namespace {

// The unit tests are built with tests/grants/every_form.json, whose strings
// hold quotes, backslashes, "??=", raw-string closers, control characters, a
// NUL and non-ASCII text.
TEST(CompiledGrants, AreTheTablesTheReaderReadsFromTheGrantFile) {
  std::ifstream in(TALVENOR_TEST_GRANT_FILE, std::ios::binary);
  ASSERT_TRUE(in) << TALVENOR_TEST_GRANT_FILE;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto read = bridge::read_grant_file(text);
  ASSERT_TRUE(read.has_value()) << read.error().message;

  const bridge::AccessTables compiled = compiled_access_tables();
  EXPECT_EQ(compiled, *read);
  ASSERT_EQ(compiled.allowed.size(), 2u);
  const auto& awkward = compiled.allowed.rbegin()->second.front();  // "quote..." sorts last
  EXPECT_EQ(awkward.windows.at(1), std::string("nul\0byte", 8));
  EXPECT_EQ(awkward.webviews.at(0), "\u00e9t\u00e9 \U0001F600");
  EXPECT_TRUE(compiled.application_grants);
}

}  // namespace
}  // namespace talvenor::app
