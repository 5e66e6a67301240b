#include "commands/paths/standard_folders.hpp"

#include <array>
#include <optional>

#include "bridge/json/expected_steps.hpp"

namespace talvenor::commands {
namespace {

using Folder = std::optional<std::string> platform::UserFolders::*;
using platform::UserFolders;

// How each code is resolved: a desktop folder, then the identifier when the
// folder is the application's own, then a fixed tail.
struct FolderRule {
  Folder base;
  bool per_application = false;
  std::string_view tail = {};
};

constexpr std::array<FolderRule, 23> rules{{
    {&UserFolders::audio},                 // 1 audio
    {&UserFolders::cache},                 // 2 cache
    {&UserFolders::config},                // 3 config
    {&UserFolders::data},                  // 4 data
    {&UserFolders::data},                  // 5 local data
    {&UserFolders::documents},             // 6 documents
    {&UserFolders::downloads},             // 7 downloads
    {&UserFolders::pictures},              // 8 pictures
    {&UserFolders::public_share},          // 9 public
    {&UserFolders::videos},                // 10 videos
    {&UserFolders::resources},             // 11 resources
    {&UserFolders::temporary},             // 12 temporary
    {&UserFolders::config, true},          // 13 app config
    {&UserFolders::data, true},            // 14 app data
    {&UserFolders::data, true},            // 15 app local data
    {&UserFolders::cache, true},           // 16 app cache
    {&UserFolders::data, true, "logs"},    // 17 app log
    {&UserFolders::desktop},               // 18 desktop
    {&UserFolders::executables},           // 19 executable
    {&UserFolders::data, false, "fonts"},  // 20 fonts
    {&UserFolders::home},                  // 21 home
    {&UserFolders::runtime},               // 22 runtime
    {&UserFolders::templates},             // 23 templates
}};

}  // namespace

std::expected<std::string, std::string> resolve_standard_folder(DirectoryCode code,
                                                                const UserFolders& folders,
                                                                std::string_view identifier) {
  if (code.value < 1 || std::size_t{code.value} > rules.size())
    return std::unexpected(std::string(unknown_path_text));
  const FolderRule& rule = rules[code.value - 1];
  const auto& base = folders.*rule.base;
  if (!base || base->empty()) return std::unexpected(std::string(unknown_path_text));
  std::string path = *base;
  if (rule.per_application) path.append("/").append(identifier);
  if (!rule.tail.empty()) path.append("/").append(rule.tail);
  return path;
}

}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::DirectoryCode, std::string> ArgumentTraits<commands::DirectoryCode>::decode(
    const nlohmann::json& value) {
  return and_then(ArgumentTraits<std::uint16_t>::decode(value),
                  [&value](std::uint16_t number) -> std::expected<commands::DirectoryCode, std::string> {
                    if (number < 1 || number > 23)
                      return std::unexpected(invalid_value(value, "a directory code from 1 to 23"));
                    return commands::DirectoryCode{number};
                  });
}

}  // namespace talvenor::bridge
