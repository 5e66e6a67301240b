#include "gtk/desktop/gtk_user_folders.hpp"

#include <glib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "gtk/webviews/web_contexts/web_process_cache.hpp"

namespace talvenor::gtk {
namespace {

std::optional<std::string> text(const char* value) {
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> special(GUserDirectory directory) {
  return text(g_get_user_special_dir(directory));
}

// An XDG variable counts only when it holds an absolute path.
std::optional<std::string> absolute_variable(const char* name) {
  const char* value = g_getenv(name);
  if (!value || !g_path_is_absolute(value)) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> resources_folder(std::string_view name) {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const auto folder =
      std::filesystem::canonical(executable.parent_path() / ".." / "share" / std::string(name), error);
  if (error) return std::nullopt;
  return folder.string();
}

}  // namespace

platform::UserFolders desktop_user_folders(std::string_view resources_name) {
  const auto home = text(g_get_home_dir());
  platform::UserFolders folders{
      .home = home,
      .cache = text(user_cache_folder().c_str()),
      .config = text(g_get_user_config_dir()),
      .data = text(g_get_user_data_dir()),
      .audio = special(G_USER_DIRECTORY_MUSIC),
      .documents = special(G_USER_DIRECTORY_DOCUMENTS),
      .downloads = special(G_USER_DIRECTORY_DOWNLOAD),
      .pictures = special(G_USER_DIRECTORY_PICTURES),
      .public_share = special(G_USER_DIRECTORY_PUBLIC_SHARE),
      .videos = special(G_USER_DIRECTORY_VIDEOS),
      .desktop = special(G_USER_DIRECTORY_DESKTOP),
      .templates = special(G_USER_DIRECTORY_TEMPLATES),
      .runtime = absolute_variable("XDG_RUNTIME_DIR"),
      .executables = absolute_variable("XDG_BIN_HOME"),
      .temporary = text(g_get_tmp_dir()),
      .resources = resources_folder(resources_name),
  };
  if (!folders.executables && home) folders.executables = *home + "/.local/bin";
  return folders;
}

}  // namespace talvenor::gtk
