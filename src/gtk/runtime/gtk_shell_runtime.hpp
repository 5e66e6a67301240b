#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <span>
#include <string>

#include "platform/profile_claim.hpp"
#include "platform/program_identity.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menus/menu_bar_host.hpp"

namespace talvenor::gtk {

struct RuntimeSettings {
  // Names the folders under the XDG data and cache homes where the default
  // web view keeps cookies and page storage; also the program's name and
  // class for the window system, so that a desktop entry of that name
  // claims its windows.
  std::string application_id;
  platform::ProgramIdentity identity;
  // The icon every window shows: 8-bit RGBA rows, top to bottom.
  std::span<const std::uint8_t> icon_rgba = {};
  int icon_width = 0;
  int icon_height = 0;
};

struct GtkNative {
  std::unique_ptr<platform::ShellRuntime> runtime;
  presentation::MenuBarHost* menu_bar = nullptr;  // owned by the runtime
  // The web engine library's version text, for the launch's probe.
  std::string web_engine_version;
  platform::ProfileClaim profile;
};

// Creates the GTK 3 + WebKitGTK runtime, probes the web engine and claims the
// user's profile (see ProfileClaim). Must be called on the main thread; fails
// when no display can be opened.
std::expected<GtkNative, std::string> create_gtk_native(RuntimeSettings settings);

}  // namespace talvenor::gtk
