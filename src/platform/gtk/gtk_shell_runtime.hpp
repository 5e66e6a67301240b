#pragma once

#include <expected>
#include <memory>
#include <string>

#include "platform/shell_runtime.hpp"

namespace talvenor::platform::gtk {

struct RuntimeSettings {
  // Names the folders under the XDG data and cache homes where the default
  // web view keeps cookies and page storage.
  std::string application_id;
};

// Creates the GTK 3 + WebKitGTK runtime. Must be called on the main thread;
// fails when no display can be opened.
std::expected<std::unique_ptr<ShellRuntime>, std::string> create_gtk_runtime(RuntimeSettings settings);

}  // namespace talvenor::platform::gtk
