#pragma once

#include <string_view>

#include "platform/user_folders.hpp"

namespace talvenor::gtk {

// The desktop's folders as GLib reads them from the XDG variables and
// user-dirs.dirs. `resources_name` names the program's folder under
// "../share" beside its executable.
platform::UserFolders desktop_user_folders(std::string_view resources_name);

}  // namespace talvenor::gtk
