#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace talvenor::commands {

// Text operations on file paths in the native convention: "/" separates
// components and a leading "/" makes a path absolute. Nothing here touches
// the file system. The rules, case by case, are in docs/commands.md.

inline constexpr std::string_view no_parent_text = "path does not have a parent";
inline constexpr std::string_view no_extension_text = "path does not have an extension";
inline constexpr std::string_view no_basename_text = "path does not have a basename";

// Resolves "." and "..", collapses repeated separators and keeps one trailing
// separator when the path had one. "" becomes ".". ".." above the root of an
// absolute path stays at the root; a relative path keeps its leading "..".
std::string normalize_path(std::string_view path);
// The non-empty parts joined with "/", then normalised; "." when none is left.
std::string join_paths(std::span<const std::string> parts);
// From the last part back to the first absolute one, joined onto
// `current_dir` when none is absolute; normalised, without a trailing
// separator except for the root.
std::string resolve_paths(std::span<const std::string> parts, std::string_view current_dir);
std::expected<std::string, std::string> path_dirname(std::string_view path);
std::expected<std::string, std::string> path_extname(std::string_view path);
std::expected<std::string, std::string> path_basename(std::string_view path,
                                                      std::optional<std::string_view> ext);
bool path_is_absolute(std::string_view path);

}  // namespace talvenor::commands
