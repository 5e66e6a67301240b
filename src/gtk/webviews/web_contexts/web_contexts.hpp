#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/webviews/web_contexts/web_process_sandbox.hpp"
#include "platform/data_stores.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

// One web context per data store. Web views with the same store share it;
// the context is released when its last tracked user goes. The stores kept
// by identifier are the ones the data store commands see.
class WebContexts final : public platform::DataStores {
 public:
  explicit WebContexts(std::string application_id) : application_id_(std::move(application_id)) {}

  struct Context {
    GObjectPtr<WebKitWebContext> context;
    std::set<std::string> registered_schemes;
    std::size_t users = 0;
  };

  // The context for the choice, made on first use.
  Context& acquire(const platform::DataStoreChoice& choice, bool track_user);
  void release(const platform::DataStoreChoice& choice);
  // Drops every context, used or not: the program is ending.
  void release_all() { contexts_.clear(); }
  // Where the default store keeps its data, and where it would with
  // XDG_DATA_HOME unset.
  std::string data_folder() const;
  std::string default_data_folder() const;
  // Where the default store keeps its cache.
  std::string cache_folder() const;
  std::vector<platform::DataStoreIdentifier> identifiers_in_use() const override;
  std::expected<void, std::string> remove(const platform::DataStoreIdentifier& identifier) override;
  // The profile's folder cannot be written: stores under it live in memory.
  void keep_nothing() { keep_data_ = false; }

 private:
  static std::string key_of(const platform::DataStoreChoice& choice);
  GObjectPtr<WebKitWebContext> make_context(const platform::DataStoreChoice& choice) const;

  std::string application_id_;
  bool keep_data_ = true;
  WebProcessSandbox sandbox_;
  std::map<std::string, Context> contexts_;
};

}  // namespace talvenor::gtk
