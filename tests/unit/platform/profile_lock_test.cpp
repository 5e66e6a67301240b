/*
 * Checks that a profile folder can be held by one lock at a time, and that the name derived from
 * an application id and a folder is stable. The lock tests use real files under a temporary folder
 * that is made for each test and removed afterwards. The name tests compare strings and touch no
 * files.
 */
#include "platform/profile_lock.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace talvenor::platform {
namespace {

class ProfileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvenor-lock-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern must be a writable string and is
    // copied to root_ only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }
  std::filesystem::path root_;
};

TEST_F(ProfileLockTest, CreatesTheFolderAndTakesTheLock) {
  const auto folder = root_ / "data" / "com.talvenor.app";
  // Neither "data" nor the folder inside it exists yet, so taking the lock has to create both
  // levels.
  auto lock = ProfileLock::take(folder.string());
  ASSERT_TRUE(lock.has_value());
  EXPECT_TRUE(std::filesystem::exists(folder / ProfileLock::file_name));
}

TEST_F(ProfileLockTest, ASecondTakerIsRefusedUntilTheFirstLetsGo) {
  const auto folder = (root_ / "profile").string();
  {
    auto first = ProfileLock::take(folder);
    ASSERT_TRUE(first.has_value());
    auto second = ProfileLock::take(folder);
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), ProfileLockError::held_elsewhere);
    // The lock must travel with the move. The next attempt is still refused, although the object
    // that first held it has been emptied.
    auto moved = std::move(*first);
    EXPECT_EQ(ProfileLock::take(folder).error(), ProfileLockError::held_elsewhere);
  }
  // Both lock objects ended with the block above, which is what frees the folder.
  EXPECT_TRUE(ProfileLock::take(folder).has_value());
}

TEST_F(ProfileLockTest, AFolderUnderAFileIsUnwritable) {
  // The temporary stream closes at the end of this statement, leaving a plain file where a parent
  // folder would be needed.
  std::ofstream(root_ / "plain-file") << "not a folder";
  auto lock = ProfileLock::take((root_ / "plain-file" / "com.talvenor.app").string());
  ASSERT_FALSE(lock.has_value());
  EXPECT_EQ(lock.error(), ProfileLockError::unwritable);
}

TEST(InstanceBusName, TheDefaultFolderUsesTheApplicationId) {
  EXPECT_EQ(instance_bus_name("com.talvenor.app", "/home/u/.local/share/com.talvenor.app",
                              "/home/u/.local/share/com.talvenor.app"),
            "com.talvenor.app");
}

TEST(InstanceBusName, OtherFoldersGetAStableNameOfTheirOwn) {
  const auto a = instance_bus_name("com.talvenor.app", "/tmp/a/com.talvenor.app", "/home/u/.local/share/x");
  const auto b = instance_bus_name("com.talvenor.app", "/tmp/b/com.talvenor.app", "/home/u/.local/share/x");
  EXPECT_NE(a, b);
  // The default folder differs from the one used for the first name, but the result is the same:
  // once the folder is not the default, only the id and the folder count.
  EXPECT_EQ(a, instance_bus_name("com.talvenor.app", "/tmp/a/com.talvenor.app", "/elsewhere"));
  EXPECT_TRUE(a.starts_with("com.talvenor.app.profile_"));
  EXPECT_EQ(a.size(), std::string("com.talvenor.app.profile_").size() + 16);
}

}  // namespace
}  // namespace talvenor::platform
