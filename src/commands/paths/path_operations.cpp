#include "commands/paths/path_operations.hpp"

#include <vector>

namespace talvenor::commands {
namespace {

std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The path without trailing separators; "/" stays "/".
std::string_view without_trailing_separators(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

// The last component, or nothing for "", "/", "." and "..".
std::optional<std::string_view> last_name(std::string_view path) {
  const std::string_view trimmed = without_trailing_separators(path);
  const std::size_t slash = trimmed.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  return name;
}

}  // namespace

std::string normalize_path(std::string_view path) {
  if (path.empty()) return ".";
  const bool absolute = path.front() == '/';
  const bool trailing = path.back() == '/';
  std::vector<std::string_view> kept;
  for (const std::string_view part : components(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (!absolute) {
        kept.push_back(part);
      }
      continue;
    }
    kept.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += '/';
    out += kept[i];
  }
  if (out.empty()) return trailing ? "./" : ".";
  if (trailing && out.back() != '/') out += '/';
  return out;
}

std::string join_paths(std::span<const std::string> parts) {
  std::string joined;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!joined.empty()) joined += '/';
    joined += part;
  }
  return normalize_path(joined);
}

std::string resolve_paths(std::span<const std::string> parts, std::string_view current_dir) {
  std::string resolved;
  bool absolute = false;
  for (auto part = parts.rbegin(); part != parts.rend() && !absolute; ++part) {
    if (part->empty()) continue;
    resolved = resolved.empty() ? *part : *part + "/" + resolved;
    absolute = part->front() == '/';
  }
  if (!absolute)
    resolved = resolved.empty() ? std::string(current_dir) : std::string(current_dir) + "/" + resolved;
  std::string normal = normalize_path(resolved);
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::expected<std::string, std::string> path_dirname(std::string_view path) {
  const std::string_view trimmed = without_trailing_separators(path);
  if (trimmed.empty() || trimmed == "/") return std::unexpected(std::string(no_parent_text));
  const std::size_t slash = trimmed.rfind('/');
  if (slash == std::string_view::npos) return std::string(".");
  const std::string_view parent = without_trailing_separators(trimmed.substr(0, slash + 1));
  return std::string(parent);
}

std::expected<std::string, std::string> path_extname(std::string_view path) {
  const auto name = last_name(path);
  if (!name) return std::unexpected(std::string(no_extension_text));
  const std::size_t dot = name->rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string_view::npos || dot == 0) return std::unexpected(std::string(no_extension_text));
  return std::string(name->substr(dot + 1));
}

std::expected<std::string, std::string> path_basename(std::string_view path,
                                                      std::optional<std::string_view> ext) {
  const auto name = last_name(path);
  if (!name) return std::unexpected(std::string(no_basename_text));
  if (ext && !ext->empty() && name->size() > ext->size() && name->ends_with(*ext)) {
    return std::string(name->substr(0, name->size() - ext->size()));
  }
  return std::string(*name);
}

bool path_is_absolute(std::string_view path) { return path.starts_with('/'); }

}  // namespace talvenor::commands
