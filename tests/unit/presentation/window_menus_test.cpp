/*
 * Checks which menu WindowMenus::replace gives back while menus are set, replaced and forgotten
 * under one window label.
 */
#include "presentation/menus/window_menus.hpp"

#include <gtest/gtest.h>

#include "support/fake_runtime.hpp"

namespace talvenor::presentation {
namespace {

TEST(WindowMenus, AWindowsOwnMenuIsToldOnceAndForgottenWithTheWindow) {
  testing::FakeRuntime runtime;
  WindowMenus menus{runtime};
  const auto first = MenuRoot::create(MenuEntryId("first"));
  const auto second = MenuRoot::create(MenuEntryId("second"));
  EXPECT_EQ(menus.replace("main", 1, first), nullptr) << "it showed the application's";
  EXPECT_EQ(menus.replace("main", 1, second), first);
  EXPECT_EQ(menus.replace("main", 2, first), nullptr) << "another window with the same label";
  // Without this call the next replace would give back first, which was stored for the same label
  // and number just above.
  menus.forget("main");
  EXPECT_EQ(menus.replace("main", 2, second), nullptr) << "forgotten when the window went";
}

}  // namespace
}  // namespace talvenor::presentation
