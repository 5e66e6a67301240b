#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::platform::gtk {

// One web context per data store. Web views with the same store share it;
// the context is released when its last tracked user goes.
class WebContexts {
 public:
  explicit WebContexts(std::string application_id) : application_id_(std::move(application_id)) {}

  struct Context {
    GObjectPtr<WebKitWebContext> context;
    std::set<std::string> registered_schemes;
    std::size_t users = 0;
  };

  // The context for the choice, made on first use.
  Context& acquire(const DataStoreChoice& choice, bool track_user);
  void release(const DataStoreChoice& choice);

 private:
  static std::string key_of(const DataStoreChoice& choice);
  GObjectPtr<WebKitWebContext> make_context(const DataStoreChoice& choice) const;

  std::string application_id_;
  std::map<std::string, Context> contexts_;
};

}  // namespace talvenor::platform::gtk
