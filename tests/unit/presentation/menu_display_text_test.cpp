#include "presentation/menus/menu_display_text.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace talvenor::presentation {
namespace {

struct DisplayCase {
  std::string_view stored;
  std::string_view shown;
};

TEST(MenuDisplayText, DoubledAmpersandShowsOneAndLoneAmpersandIsDropped) {
  // Ampersands are read in pairs from the left. In three of them the first two show one and the
  // third is dropped; four make two pairs and show two.
  const DisplayCase cases[] = {
      {"Select &All", "Select All"},
      {"Save && Close", "Save & Close"},
      {"Trailing&", "Trailing"},
      {"&Copy", "Copy"},
      {"&&&", "&"},
      {"&&&&", "&&"},
      {"a&&&b", "a&b"},
      {"&", ""},
      {"", ""},
      {"Quit A&&B", "Quit A&B"},
      {"Caf\u00e9 &\u00e9t\u00e9", "Caf\u00e9 \u00e9t\u00e9"},
  };
  for (const auto& [stored, shown] : cases) {
    EXPECT_EQ(menu_display_text(stored), shown) << "stored: " << stored;
  }
}

}  // namespace
}  // namespace talvenor::presentation
