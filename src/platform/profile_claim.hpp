#pragma once

#include <string>

namespace talvenor::platform {

// Who this launch turned out to be for its user profile (the data folder).
enum class InstanceRole {
  first,              // this process owns the profile and runs
  handed_over,        // the running copy was asked to show itself; nothing else to do
  running_elsewhere,  // another copy holds the profile and could not be reached
};

struct ProfileClaim {
  InstanceRole role = InstanceRole::first;
  // False when the data folder cannot be created or written: the web views
  // then keep cookies and storage in memory only.
  bool data_kept = true;
  std::string data_folder;
};

}  // namespace talvenor::platform
