#pragma once

#include <gio/gio.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "gtk/webviews/web_contexts/web_contexts.hpp"
#include "platform/profile_claim.hpp"
#include "platform/profile_lock.hpp"

namespace talvenor::gtk {

// Settles whether this process is the one that uses the user's profile, and
// holds the claim while the program runs: the profile's name on the session
// bus, through which a later launch hands over to this one, and the
// profile's lock.
class InstanceClaim {
 public:
  // `activated` runs when a later launch on the profile hands over to us.
  InstanceClaim(std::string application_id, std::function<void()> activated)
      : application_id_(std::move(application_id)), activated_(std::move(activated)) {}
  InstanceClaim(const InstanceClaim&) = delete;
  InstanceClaim& operator=(const InstanceClaim&) = delete;

  // Before any web context exists. A profile that cannot be written makes
  // `contexts` keep nothing.
  platform::ProfileClaim claim_profile(WebContexts& contexts);
  // Whether this process holds the profile's lock.
  bool holds_profile() const { return profile_lock_.has_value(); }

  // The program is on its way out: the profile's name goes at once, so that
  // a launch meanwhile starts afresh instead of handing over to a copy with
  // no window left to show; that launch waits for the profile (see
  // claim_profile) until this one lets go of it, once the engine is done.
  void leave_session_bus();
  void let_go_of_profile() { profile_lock_.reset(); }

 private:
  // True when another launch owns the profile's name and was asked to show
  // itself.
  bool register_on_session_bus(const std::string& data_folder, const std::string& default_folder);
  std::expected<platform::ProfileLock, platform::ProfileLockError> take_profile_lock(
      const std::string& data_folder) const;
  static void on_activate(GApplication*, gpointer self);

  std::string application_id_;
  std::function<void()> activated_;
  std::optional<platform::ProfileLock> profile_lock_;
  // Holds the profile's bus name while the program runs; absent without a bus.
  GObjectPtr<GApplication> instance_;
  SignalConnections instance_signals_;
};

}  // namespace talvenor::gtk
