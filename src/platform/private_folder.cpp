#include "platform/private_folder.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace talvenor::platform {
namespace {

constexpr mode_t not_owner = S_IRWXG | S_IRWXO;

std::string failure(const std::filesystem::path& path, int number) {
  return path.string() + ": " + std::generic_category().message(number);
}

// Tightens one entry; a link, a socket or a fifo is left as it is.
std::expected<void, std::string> tighten(const std::filesystem::path& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return std::unexpected(failure(path, errno));
  const mode_t mode = status.st_mode & 07777;
  mode_t wanted = mode;
  if (S_ISDIR(status.st_mode)) {
    wanted = (mode & ~not_owner) | S_IRWXU;
  } else if (S_ISREG(status.st_mode)) {
    wanted = mode & ~not_owner;
  }
  if (wanted != mode && ::chmod(path.c_str(), wanted) != 0) return std::unexpected(failure(path, errno));
  return {};
}

}  // namespace

std::expected<void, std::string> make_private(const std::filesystem::path& folder) {
  std::error_code error;
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
  if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST)
    return std::unexpected(failure(folder, errno));

  std::expected<void, std::string> outcome = tighten(folder);
  // A folder is tightened before the walk enters it, so one its owner could
  // not search is searched all the same; one of another owner's is skipped,
  // its failed change told.
  std::filesystem::recursive_directory_iterator walk(
      folder, std::filesystem::directory_options::skip_permission_denied, error);
  for (const std::filesystem::recursive_directory_iterator end; !error && walk != end;
       walk.increment(error)) {
    if (auto done = tighten(walk->path()); !done && outcome) outcome = std::move(done);
  }
  if (error && outcome) outcome = std::unexpected(failure(folder, error.value()));
  return outcome;
}

}  // namespace talvenor::platform
