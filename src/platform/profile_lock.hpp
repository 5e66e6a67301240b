#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace talvenor::platform {

enum class ProfileLockError {
  held_elsewhere,  // another process holds the lock
  unwritable,      // the folder or its lock file cannot be created
};

// An exclusive lock on a lock file in a data folder, held while this object
// lives. The lock goes with the process, so a crashed copy never leaves it
// taken.
class ProfileLock {
 public:
  static constexpr std::string_view file_name = "instance.lock";

  // Creates the folder when missing, then takes the lock without waiting.
  static std::expected<ProfileLock, ProfileLockError> take(const std::string& folder);

  ProfileLock(ProfileLock&& other) noexcept;
  ProfileLock& operator=(ProfileLock&& other) noexcept;
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;
  ~ProfileLock();

 private:
  explicit ProfileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The session-bus name that stands for one profile. The default data folder
// uses the application id itself, so that desktop launchers find it; any
// other folder gets its own name derived from its path, so that copies on
// different profiles never hand over to each other.
std::string instance_bus_name(std::string_view application_id, std::string_view data_folder,
                              std::string_view default_data_folder);

}  // namespace talvenor::platform
