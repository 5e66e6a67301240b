#pragma once

#include <functional>
#include <string>

#include "commands/command_table_family.hpp"
#include "platform/user_folders.hpp"

namespace talvenor::commands {

struct PathServices {
  // The desktop's folders at the time of the call.
  std::function<platform::UserFolders()> folders;
  std::string identifier;
};

// The "path" commands: the standard folders, and text operations on paths.
CommandTableFamily::Table path_commands(PathServices services);

}  // namespace talvenor::commands
