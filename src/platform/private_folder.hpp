#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace talvenor::platform {

// Makes a folder its owner's alone: created when missing; it and every folder
// under it rwx for the owner only (0700), every file under it stripped of its
// group and other bits. Links under it are neither changed nor followed. An entry that
// cannot be changed does not stop the rest; the first such failure is told.
std::expected<void, std::string> make_private(const std::filesystem::path& folder);

}  // namespace talvenor::platform
