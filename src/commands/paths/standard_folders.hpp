#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "bridge/json/argument_traits.hpp"
#include "platform/user_folders.hpp"

namespace talvenor::commands {

// The standard folder codes page script names a folder with, 1 to 23.
struct DirectoryCode {
  std::uint16_t value = 0;
};

inline constexpr std::string_view unknown_path_text = "unknown path";

// The folder a code stands for; "unknown path" when the desktop names none.
// The app folders end with the application's identifier.
std::expected<std::string, std::string> resolve_standard_folder(DirectoryCode code,
                                                                const platform::UserFolders& folders,
                                                                std::string_view identifier);

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::DirectoryCode> {
  static std::expected<commands::DirectoryCode, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
