#include "gtk/runtime/instance_claim.hpp"

#include <chrono>
#include <thread>
#include <utility>

#include "gtk/desktop/session_bus.hpp"
#include "gtk/glib/glib_ptr.hpp"
#include "gtk/runtime/private_profile.hpp"

namespace talvenor::gtk {

bool InstanceClaim::register_on_session_bus(const std::string& data_folder,
                                            const std::string& default_folder) {
  if (!session_bus_present()) return false;
  const std::string name = platform::instance_bus_name(application_id_, data_folder, default_folder);
  if (!g_application_id_is_valid(name.c_str())) return false;
  auto application =
      GObjectPtr<GApplication>::adopt(g_application_new(name.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GErrorPtr error;
  // An unreachable bus leaves the profile lock as the only guard.
  if (!g_application_register(application.get(), nullptr, out(error))) return false;
  if (g_application_get_is_remote(application.get())) {
    g_application_activate(application.get());
    // The request is sent without waiting for an answer: make sure it left.
    if (GDBusConnection* bus = g_application_get_dbus_connection(application.get())) {
      g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
    return true;
  }
  instance_signals_.connect(application.get(), "activate", on_activate, this);
  instance_ = std::move(application);
  return false;
}

platform::ProfileClaim InstanceClaim::claim_profile(WebContexts& contexts) {
  platform::ProfileClaim claim{
      .role = platform::InstanceRole::first, .data_kept = true, .data_folder = contexts.data_folder()};
  if (register_on_session_bus(claim.data_folder, contexts.default_data_folder())) {
    claim.role = platform::InstanceRole::handed_over;
    return claim;
  }
  // Taken before any web context exists: the engine must not touch a
  // profile another copy is using.
  auto lock = take_profile_lock(claim.data_folder);
  if (lock) {
    profile_lock_.emplace(std::move(*lock));
    close_profile(contexts);
  } else if (lock.error() == platform::ProfileLockError::held_elsewhere) {
    claim.role = platform::InstanceRole::running_elsewhere;
  } else {
    claim.data_kept = false;
    contexts.keep_nothing();
  }
  return claim;
}

std::expected<platform::ProfileLock, platform::ProfileLockError> InstanceClaim::take_profile_lock(
    const std::string& data_folder) const {
  // Holding the profile's name while another process holds its lock means
  // that process is a copy on its way out (it gave the name up first): it
  // lets go of the profile once its engine has written what pages stored,
  // within the 5 s its exit waits for that. Without the name, the holder may
  // be a copy that is staying: no wait.
  constexpr auto patience = std::chrono::seconds(6);
  constexpr auto between_tries = std::chrono::milliseconds(50);
  const auto give_up = std::chrono::steady_clock::now() + patience;
  for (;;) {
    auto lock = platform::ProfileLock::take(data_folder);
    if (lock || lock.error() != platform::ProfileLockError::held_elsewhere || !instance_ ||
        std::chrono::steady_clock::now() >= give_up) {
      return lock;
    }
    std::this_thread::sleep_for(between_tries);
  }
}

void InstanceClaim::leave_session_bus() {
  instance_signals_.disconnect_all();
  // Letting go of the application releases its name on the bus.
  instance_ = {};
}

// Another launch on this profile handed over to us.
void InstanceClaim::on_activate(GApplication*, gpointer self) {
  static_cast<InstanceClaim*>(self)->activated_();
}

}  // namespace talvenor::gtk
