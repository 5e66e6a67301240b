#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "gtk/glib/gobject_ptr.hpp"
#include "platform/native_window.hpp"

namespace talvenor::gtk {

// The program's task-bar entry: its badge count and progress, announced on
// the session bus with the launcher-entry protocol's "Update" signal, which
// task bars match to the program's desktop entry. The entry is the whole
// program's, so every window shares one. Main thread only.
class LauncherEntry {
 public:
  // The desktop entry is named for the application identifier.
  explicit LauncherEntry(const std::string& application_id);

  std::expected<void, std::string> set_count(std::optional<std::int64_t> count);
  std::expected<void, std::string> set_progress(const platform::ProgressBar& progress);

 private:
  std::expected<void, std::string> announce(GVariant* properties);

  std::string application_uri_;
  std::string object_path_;
  GObjectPtr<GDBusConnection> bus_;  // reached on first use
};

}  // namespace talvenor::gtk
