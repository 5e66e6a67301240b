#include "platform/private_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace talvenor::platform {
namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

class PrivateFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "talvenor-private-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path make(const fs::path& relative, mode_t mode, bool folder = false) {
    const fs::path path = root_ / relative;
    fs::create_directories(folder ? path : path.parent_path());
    if (!folder) std::ofstream(path) << "kept";
    ::chmod(path.c_str(), mode);
    return path;
  }

  fs::path root_;
};

// A profile as an earlier version left it, every entry beside what it must become.
TEST_F(PrivateFolderTest, AnEarlierProfileIsTightenedThroughout) {
  const fs::path profile = root_ / "share" / "com.talvenor.app";
  struct Case {
    fs::path path;
    mode_t before;
    bool folder;
    mode_t after;
  } cases[] = {
      {profile, 0755, true, 0700},
      {profile / "cookies.sqlite", 0644, false, 0600},
      {profile / "localstorage", 0755, true, 0700},
      {profile / "localstorage" / "http_127.0.0.1_1.localstorage-wal", 0664, false, 0600},
      {profile / "stores" / "00ff", 0775, true, 0700},
      {profile / "stores" / "00ff" / "hsts-storage.sqlite", 0666, false, 0600},
      {profile / "already-private", 0600, false, 0600},
      {profile / "owner-only-reader", 0400, false, 0400},
      {profile / "runnable", 0755, false, 0700},
      // A folder its owner could not even search is entered all the same.
      {profile / "shut", 0055, true, 0700},
      {profile / "shut" / "inside", 0644, false, 0600},
  };
  for (const auto& c : cases) make(c.path.lexically_relative(root_), 0700, c.folder);
  // Deepest first: a folder is shut only once what is in it has its mode.
  for (auto c = std::rbegin(cases); c != std::rend(cases); ++c) ::chmod(c->path.c_str(), c->before);
  ::chmod((root_ / "share").c_str(), 0755);

  ASSERT_TRUE(make_private(profile).has_value());
  for (const auto& c : cases) {
    EXPECT_EQ(mode_of(c.path), c.after) << c.path << " was " << std::oct << c.before;
  }
  // The folder above the profile is the desktop's, not ours.
  EXPECT_EQ(mode_of(root_ / "share"), 0755u);
}

TEST_F(PrivateFolderTest, AMissingFolderIsMadePrivate) {
  const fs::path profile = root_ / "cache" / "com.talvenor.app";
  ASSERT_TRUE(make_private(profile).has_value());
  EXPECT_EQ(mode_of(profile), 0700u);
}

// A link in the profile that points outside it: neither it nor what it
// points at changes.
TEST_F(PrivateFolderTest, LinksAreNotFollowed) {
  const fs::path outside = make("outside/shared.txt", 0644);
  ::chmod(outside.parent_path().c_str(), 0755);
  const fs::path profile = make("profile", 0755, true);
  fs::create_symlink(outside, profile / "file-link");
  fs::create_directory_symlink(outside.parent_path(), profile / "folder-link");

  ASSERT_TRUE(make_private(profile).has_value());
  EXPECT_EQ(mode_of(outside), 0644u);
  EXPECT_EQ(mode_of(outside.parent_path()), 0755u);
  EXPECT_EQ(mode_of(profile), 0700u);
}

TEST_F(PrivateFolderTest, AFolderUnderAFileFailsWithItsPath) {
  std::ofstream(root_ / "plain-file") << "not a folder";
  const auto done = make_private(root_ / "plain-file" / "com.talvenor.app");
  ASSERT_FALSE(done.has_value());
  EXPECT_NE(done.error().find("plain-file"), std::string::npos) << done.error();
}

}  // namespace
}  // namespace talvenor::platform
