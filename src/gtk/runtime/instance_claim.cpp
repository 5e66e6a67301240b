#include "gtk/runtime/instance_claim.hpp"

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
  auto lock = platform::ProfileLock::take(claim.data_folder);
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

// Another launch on this profile handed over to us.
void InstanceClaim::on_activate(GApplication*, gpointer self) {
  static_cast<InstanceClaim*>(self)->activated_();
}

}  // namespace talvenor::gtk
