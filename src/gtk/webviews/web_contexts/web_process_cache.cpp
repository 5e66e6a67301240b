#include "gtk/webviews/web_contexts/web_process_cache.hpp"

#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* variable = "XDG_CACHE_HOME";

std::string built(const char* first, const char* second) {
  const GCharPtr path(g_build_filename(first, second, nullptr));
  return path.get();
}

}  // namespace

std::string user_cache_folder() {
  // GLib's own rule: the variable when set and not empty, else ~/.cache.
  const char* set = std::getenv(variable);
  if (set && *set) return set;
  return built(g_get_home_dir(), ".cache");
}

void give_web_processes_a_cache_folder(std::string_view application_id) {
  const std::string profile_cache = built(user_cache_folder().c_str(), std::string(application_id).c_str());
  const std::string own = built(profile_cache.c_str(), "web-processes");
  const char* before = std::getenv(variable);
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;

  // Made here, private, so that the engine has it to bind.
  g_mkdir_with_parents(own.c_str(), 0700);
  setenv(variable, own.c_str(), 1);
  // GLib reads the variable once and keeps what it found.
  const std::string taken = g_get_user_cache_dir();
  if (kept) {
    setenv(variable, kept->c_str(), 1);
  } else {
    unsetenv(variable);
  }
  if (taken != own) {
    std::fprintf(stderr, "Talvenor: web content can reach the user's cache folder: %s\n", taken.c_str());
    std::fflush(stderr);
  }
}

}  // namespace talvenor::gtk
