#include "platform/profile_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <utility>

namespace talvenor::platform {

std::expected<ProfileLock, ProfileLockError> ProfileLock::take(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected(ProfileLockError::unwritable);
  const std::string path = (std::filesystem::path(folder) / file_name).string();
  // Close-on-exec: the engine's helper processes must not keep the profile taken.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(ProfileLockError::unwritable);
  int taken = 0;
  do {
    taken = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (taken != 0 && errno == EINTR);
  if (taken != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return std::unexpected(busy ? ProfileLockError::held_elsewhere : ProfileLockError::unwritable);
  }
  // A folder we may lock in but not write to keeps nothing either.
  if (::access(folder.c_str(), W_OK) != 0) {
    ::close(fd);
    return std::unexpected(ProfileLockError::unwritable);
  }
  return ProfileLock(fd);
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

ProfileLock::~ProfileLock() {
  if (fd_ >= 0) ::close(fd_);
}

std::string instance_bus_name(std::string_view application_id, std::string_view data_folder,
                              std::string_view default_data_folder) {
  if (data_folder == default_data_folder) return std::string(application_id);
  // FNV-1a: stable across runs and builds, unlike std::hash.
  std::uint64_t hash = 14695981039346656037ULL;
  for (const char c : data_folder) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  static constexpr char digits[] = "0123456789abcdef";
  // A bus name element may not start with a digit.
  std::string name = std::string(application_id) + ".profile_";
  for (int shift = 60; shift >= 0; shift -= 4) name += digits[(hash >> shift) & 0xF];
  return name;
}

}  // namespace talvenor::platform
