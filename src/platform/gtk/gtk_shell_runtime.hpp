#pragma once

#include <expected>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/profile_claim.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menu_bar_host.hpp"

namespace talvenor::platform::gtk {

struct RuntimeSettings {
  // Names the folders under the XDG data and cache homes where the default
  // web view keeps cookies and page storage.
  std::string application_id;
  // The icon every window shows: 8-bit RGBA rows, top to bottom.
  std::span<const std::uint8_t> icon_rgba = {};
  int icon_width = 0;
  int icon_height = 0;
};

struct GtkNative {
  std::unique_ptr<ShellRuntime> runtime;
  presentation::MenuBarHost* menu_bar = nullptr;  // owned by the runtime
  bool web_engine_present = false;
  ProfileClaim profile;
};

// Creates the GTK 3 + WebKitGTK runtime, probes the web engine and claims the
// user's profile (see ProfileClaim). Must be called on the main thread; fails
// when no display can be opened.
std::expected<GtkNative, std::string> create_gtk_native(RuntimeSettings settings);

}  // namespace talvenor::platform::gtk
