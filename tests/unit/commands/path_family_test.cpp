#include "commands/paths/path_family.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "commands/paths/path_operations.hpp"
#include "support/command_call.hpp"

namespace talvenor::commands {
namespace {

using nlohmann::json;
using testing::call_command;

// The normalisation rules, case by case (docs/commands.md lists the same table).
TEST(PathOperations, Normalize) {
  // A final slash survives even when the names before it cancel out, so `a/../` gives `./` while
  // `a/..` gives `.`. A `..` with nothing left to cancel is kept in a relative path and dropped at
  // the root: `a/../../b` becomes `../b`, but `/a/b/../../..` stops at `/`.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", "."},
      {".", "."},
      {"./", "./"},
      {"/", "/"},
      {"//", "/"},
      {"a//b///c", "a/b/c"},
      {"a/./b/.", "a/b"},
      {"a/b/", "a/b/"},
      {"a/b/..", "a"},
      {"a/..", "."},
      {"a/../", "./"},
      {"../a", "../a"},
      {"a/../../b", "../b"},
      {"../../", "../../"},
      {"/..", "/"},
      {"/../a/./b/../c", "/a/c"},
      {"/a/b/../../..", "/"},
      {"été/./ü", "été/ü"},
  };
  for (const auto& [path, normal] : cases) EXPECT_EQ(normalize_path(path), normal) << path;
}

TEST(PathOperations, JoinAndResolve) {
  using Parts = std::vector<std::string>;
  const std::pair<Parts, std::string_view> joins[] = {
      {{}, "."},
      {{"", ""}, "."},
      {{"a", "b"}, "a/b"},
      {{"/a", "/b/"}, "/a/b/"},
      {{"a", "", "../b"}, "b"},
      {{"a", ".."}, "."},
  };
  for (const auto& [parts, joined] : joins) EXPECT_EQ(join_paths(parts), joined) << parts.size();
  const std::pair<Parts, std::string_view> resolves[] = {
      {{}, "/work/cwd"},          {{"a/b/"}, "/work/cwd/a/b"}, {{"/x", "y", "/z", "w"}, "/z/w"},
      {{"/x", "", "../.."}, "/"}, {{".."}, "/work"},           {{"/"}, "/"},
  };
  for (const auto& [parts, resolved] : resolves) EXPECT_EQ(resolve_paths(parts, "/work/cwd"), resolved);
}

TEST(PathOperations, NameOperations) {
  struct Case {
    std::string_view path;
    std::string_view dirname, basename, extname;
  };
  // The rows below hold string views, so these strings have to live as long as the table does.
  const std::string none_parent(no_parent_text), none_base(no_basename_text), none_ext(no_extension_text);
  // A final slash is ignored, a leading dot starts no extension, and a last part of `.` or `..` is
  // no basename. A name that ends in a dot has an empty extension, which is a success and not the
  // missing-extension failure.
  const Case cases[] = {
      {"/a/b/c.txt", "/a/b", "c.txt", "txt"},
      {"a/b.tar.gz/", "a", "b.tar.gz", "gz"},
      {"/a", "/", "a", none_ext},
      {"a", ".", "a", none_ext},
      {"a//b", "a", "b", none_ext},
      {".bashrc", ".", ".bashrc", none_ext},
      {"a/b.", "a", "b.", ""},
      {"/", none_parent, none_base, none_ext},
      {"", none_parent, none_base, none_ext},
      {"a/..", "a", none_base, none_ext},
      {".", ".", none_base, none_ext},
  };
  // Folds a result and a failure into one string, so a column can expect either.
  const auto text = [](const std::expected<std::string, std::string>& r) { return r ? *r : r.error(); };
  for (const auto& c : cases) {
    EXPECT_EQ(text(path_dirname(c.path)), c.dirname) << c.path;
    EXPECT_EQ(text(path_basename(c.path, std::nullopt)), c.basename) << c.path;
    EXPECT_EQ(text(path_extname(c.path)), c.extname) << c.path;
  }
  // The suffix is taken off when the name ends with it and something remains. `.txt` would leave
  // nothing of `/a/.txt`, so that name stays whole, and `md` does not match `file.txt`.
  EXPECT_EQ(*path_basename("/a/file.txt", ".txt"), "file");
  EXPECT_EQ(*path_basename("/a/.txt", ".txt"), ".txt");
  EXPECT_EQ(*path_basename("/a/file.txt", "md"), "file.txt");
  EXPECT_TRUE(path_is_absolute("/a"));
  EXPECT_FALSE(path_is_absolute("a/b"));
  EXPECT_FALSE(path_is_absolute(""));
}

// Every folder is named except `templates`, which gives the directory test one code that must
// fail.
platform::UserFolders sample_folders() {
  return platform::UserFolders{
      .home = "/home/u",
      .cache = "/home/u/.cache",
      .config = "/home/u/.config",
      .data = "/home/u/.local/share",
      .audio = "/home/u/Music",
      .documents = "/home/u/Documents",
      .downloads = "/home/u/Downloads",
      .pictures = "/home/u/Pictures",
      .public_share = "/home/u/Public",
      .videos = "/home/u/Videos",
      .desktop = "/home/u/Desktop",
      .templates = std::nullopt,
      .runtime = "/run/user/1000",
      .executables = "/home/u/.local/bin",
      .temporary = "/tmp",
      .resources = "/opt/talvenor/share/talvenor",
  };
}

TEST(PathFamily, EveryDirectoryCode) {
  const auto table = path_commands({.folders = sample_folders, .identifier = "com.talvenor.app"});
  // The entry for a code is at index code - 1, so the order here is the numbering that callers
  // use. Codes 4 and 5 both give the data folder, and 14 and 15 both give the application's folder
  // inside it. The length must stay in step with the loop bound of 23.
  const std::string_view expected[] = {
      "/home/u/Music",
      "/home/u/.cache",
      "/home/u/.config",
      "/home/u/.local/share",
      "/home/u/.local/share",
      "/home/u/Documents",
      "/home/u/Downloads",
      "/home/u/Pictures",
      "/home/u/Public",
      "/home/u/Videos",
      "/opt/talvenor/share/talvenor",
      "/tmp",
      "/home/u/.config/com.talvenor.app",
      "/home/u/.local/share/com.talvenor.app",
      "/home/u/.local/share/com.talvenor.app",
      "/home/u/.cache/com.talvenor.app",
      "/home/u/.local/share/com.talvenor.app/logs",
      "/home/u/Desktop",
      "/home/u/.local/bin",
      "/home/u/.local/share/fonts",
      "/home/u",
      "/run/user/1000",
      "error unknown path",  // no templates folder named
  };
  for (int code = 1; code <= 23; ++code) {
    const std::string reply = call_command(table, "resolve_directory", {{"directory", code}});
    const std::string_view want = expected[code - 1];
    // Failure rows hold the whole reply. The others hold a bare path, which is dumped as JSON to
    // gain its quotes and escapes before `ok ` goes in front.
    EXPECT_EQ(reply, want.starts_with("error") ? std::string(want) : "ok " + json(want).dump()) << code;
  }
}

TEST(PathFamily, ArgumentsResultsAndTexts) {
  auto folders = sample_folders();
  folders.home.reset();
  const auto table =
      path_commands({.folders = [folders] { return folders; }, .identifier = "com.talvenor.app"});
  const auto cwd = std::filesystem::current_path().string();
  const std::tuple<std::string_view, json, std::string> cases[] = {
      {"resolve_directory", {{"directory", 14}, {"path", "../x//y/"}}, "ok \"/home/u/.local/share/x/y/\""},
      {"resolve_directory", {{"directory", 21}}, "error unknown path"},
      {"resolve_directory",
       {{"directory", 0}},
       "error invalid args `directory` for command `resolve_directory`: invalid value: integer `0`, expected "
       "a "
       "directory code from 1 to 23"},
      {"resolve_directory",
       {{"directory", "home"}},
       "error invalid args `directory` for command `resolve_directory`: invalid type: string \"home\", "
       "expected u16"},
      {"resolve", {{"paths", {"a", "./b"}}}, "ok " + json(cwd + "/a/b").dump()},
      {"normalize", {{"path", "/a/./b/../c/"}}, "ok \"/a/c/\""},
      {"join", {{"paths", {"a", "/b", "../c"}}}, "ok \"a/c\""},
      {"join",
       {{"paths", "a"}},
       "error invalid args `paths` for command `join`: invalid type: string \"a\", expected a sequence"},
      {"dirname", {{"path", "/"}}, "error path does not have a parent"},
      {"extname", {{"path", "a/b.json"}}, "ok \"json\""},
      {"extname", {{"path", "Makefile"}}, "error path does not have an extension"},
      {"basename", {{"path", "/a/b.json"}, {"ext", ".json"}}, "ok \"b\""},
      {"basename", {{"path", "/"}}, "error path does not have a basename"},
      {"is_absolute", {{"path", "/a"}}, "ok true"},
      {"is_absolute", json::object(),
       "error invalid args `path` for command `is_absolute`: command is_absolute missing required key path"},
  };
  for (const auto& [command, args, reply] : cases)
    EXPECT_EQ(call_command(table, command, args), reply) << command;
}

}  // namespace
}  // namespace talvenor::commands
