#pragma once

#include <optional>
#include <string>

namespace talvenor::platform {

// The user's standard folders as the desktop names them; absent when the
// desktop names none.
struct UserFolders {
  std::optional<std::string> home;
  std::optional<std::string> cache;
  std::optional<std::string> config;
  std::optional<std::string> data;
  std::optional<std::string> audio;
  std::optional<std::string> documents;
  std::optional<std::string> downloads;
  std::optional<std::string> pictures;
  std::optional<std::string> public_share;
  std::optional<std::string> videos;
  std::optional<std::string> desktop;
  std::optional<std::string> templates;
  std::optional<std::string> runtime;
  std::optional<std::string> executables;
  std::optional<std::string> temporary;
  // The program's shared files beside its executable, canonical.
  std::optional<std::string> resources;
};

}  // namespace talvenor::platform
