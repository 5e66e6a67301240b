/*
 * Checks the mode of the profile's data and cache folders, passes those that need it to
 * platform::make_private, and reports a failure on standard error before going on.
 */
#include "gtk/runtime/private_profile.hpp"

#include <sys/stat.h>

#include <cstdio>

#include "platform/private_folder.hpp"

namespace talvenor::gtk {
namespace {

bool private_already(const std::string& folder) {
  struct stat status {};
  // lstat does not follow links, so a symbolic link in the folder's place counts as not private,
  // as does a missing folder.
  return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         (status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO)) == S_IRWXU;
}

void tighten(const std::string& folder) {
  if (auto done = platform::make_private(folder); !done) {
    std::fprintf(stderr, "Talvenor: the profile is not private to its owner: %s\n", done.error().c_str());
    std::fflush(stderr);
  }
}

}  // namespace

void close_profile(const WebContexts& contexts) {
  for (const std::string& folder : {contexts.data_folder(), contexts.cache_folder()}) {
    if (!private_already(folder)) tighten(folder);
  }
}

void tighten_profile(const WebContexts& contexts) {
  for (const std::string& folder : {contexts.data_folder(), contexts.cache_folder()}) tighten(folder);
}

}  // namespace talvenor::gtk
