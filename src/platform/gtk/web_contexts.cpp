/*
 * Keeps one WebKit context for each distinct data store choice. acquire turns the choice into a
 * key and builds the context on first use; release counts tracked users down and drops the context
 * with the last one. Whether a store lives on disk or in memory is settled once, when its context
 * is made.
 */
#include "platform/gtk/web_contexts.hpp"

namespace talvenor::platform::gtk {
namespace {

std::string in_folder(const char* base, const std::string& name) {
  std::unique_ptr<gchar, GFreeDeleter> path(g_build_filename(base, name.c_str(), nullptr));
  return path.get();
}

GObjectPtr<WebKitWebsiteDataManager> persistent_manager(const std::string& data_dir,
                                                        const std::string& cache_dir) {
  return GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
}

}  // namespace

std::string WebContexts::data_folder() const { return in_folder(g_get_user_data_dir(), application_id_); }

// Unlike data_folder, this ignores XDG_DATA_HOME: with home /home/u and application id app it
// gives /home/u/.local/share/app wherever the data home points.
std::string WebContexts::default_data_folder() const {
  return in_folder(in_folder(g_get_home_dir(), ".local/share").c_str(), application_id_);
}

// The prefixes keep the kinds apart: a directory choice with key "default" becomes "dir:default"
// and cannot meet the default store. All ephemeral choices have one key, so they share a context
// while it is held.
std::string WebContexts::key_of(const DataStoreChoice& choice) {
  switch (choice.kind) {
    case DataStoreChoice::Kind::default_persistent:
      return "default";
    case DataStoreChoice::Kind::ephemeral:
      return "ephemeral";
    case DataStoreChoice::Kind::directory:
      return "dir:" + choice.key;
    case DataStoreChoice::Kind::identifier:
      return "id:" + choice.key;
  }
  return "default";
}

GObjectPtr<WebKitWebContext> WebContexts::make_context(const DataStoreChoice& choice) const {
  GObjectPtr<WebKitWebsiteDataManager> manager;
  std::string cookie_file;
  switch (choice.kind) {
    case DataStoreChoice::Kind::ephemeral:
      manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
      break;
    case DataStoreChoice::Kind::directory:
      manager = persistent_manager(choice.key, in_folder(choice.key.c_str(), "cache"));
      cookie_file = in_folder(choice.key.c_str(), "cookies.sqlite");
      break;
    case DataStoreChoice::Kind::identifier:
    case DataStoreChoice::Kind::default_persistent: {
      // Without keep_data_ the default and identified stores live in memory; a directory choice is
      // still written to disk.
      if (!keep_data_) {
        manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
        break;
      }
      std::string data_dir = data_folder();
      std::string cache_dir = in_folder(g_get_user_cache_dir(), application_id_);
      // With application id app and key k, data goes to app/stores/k under the user's data folder
      // and cache to the same path under the cache folder.
      if (choice.kind == DataStoreChoice::Kind::identifier) {
        data_dir = in_folder(data_dir.c_str(), "stores/" + choice.key);
        cache_dir = in_folder(cache_dir.c_str(), "stores/" + choice.key);
      }
      manager = persistent_manager(data_dir, cache_dir);
      cookie_file = in_folder(data_dir.c_str(), "cookies.sqlite");
      break;
    }
  }
  auto context =
      GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  // An in-memory store leaves the path empty and so skips this.
  if (!cookie_file.empty()) {
    // Without this WebKitGTK keeps cookies in memory only.
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                                 cookie_file.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  return context;
}

WebContexts::Context& WebContexts::acquire(const DataStoreChoice& choice, bool track_user) {
  auto [it, inserted] = contexts_.try_emplace(key_of(choice));
  // try_emplace adds an empty entry only for a new key; later calls reuse the context made here.
  if (inserted) it->second.context = make_context(choice);
  // An untracked caller adds no user, so its context stays until a tracked user of the same key
  // comes and goes.
  if (track_user) ++it->second.users;
  return it->second;
}

void WebContexts::release(const DataStoreChoice& choice) {
  auto it = contexts_.find(key_of(choice));
  // An unknown key or a count already at zero is ignored, so the count cannot go below zero.
  if (it == contexts_.end() || it->second.users == 0) return;
  if (--it->second.users == 0) contexts_.erase(it);
}

}  // namespace talvenor::platform::gtk
