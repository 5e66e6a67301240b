/*
 * Makes, shares and drops the web contexts behind the data stores. A store choice becomes a text
 * key, and the key finds the context in a map or has make_context build one, on disk or in memory.
 * Tracked users are counted, and the context goes with the last of them. The functions for stores
 * with an identifier work on the same keys and on the same folders that make_context lays out.
 */
#include "gtk/webviews/web_contexts/web_contexts.hpp"

#include <filesystem>
#include <system_error>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/webviews/web_contexts/web_process_cache.hpp"

namespace talvenor::gtk {
namespace {

std::string in_folder(const char* base, const std::string& name) {
  const GCharPtr path(g_build_filename(base, name.c_str(), nullptr));
  return path.get();
}

// None when its folder cannot be made: the sandboxed engine would abort on
// it (one under a file, say), and such a store could keep nothing anyway.
GObjectPtr<WebKitWebsiteDataManager> persistent_manager(const std::string& data_dir,
                                                        const std::string& cache_dir) {
  if (g_mkdir_with_parents(data_dir.c_str(), 0700) != 0) return {};
  return GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
}

constexpr std::string_view identifier_prefix = "id:";
constexpr char hex_digits[] = "0123456789abcdef";

// Two lowercase digits for each byte, the high half first: 175 is 10 * 16 + 15 and becomes "af".
// The text names both the store's key and its folder, so the two must be spelled alike.
std::string hex_of(const platform::DataStoreIdentifier& identifier) {
  std::string out;
  for (const auto byte : identifier) {
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 0x0F];
  }
  return out;
}

std::optional<platform::DataStoreIdentifier> identifier_of(std::string_view hex) {
  if (hex.size() != 32) return std::nullopt;
  platform::DataStoreIdentifier identifier{};
  for (std::size_t i = 0; i < identifier.size(); ++i) {
    const int high = g_ascii_xdigit_value(hex[2 * i]);
    const int low = g_ascii_xdigit_value(hex[2 * i + 1]);
    // g_ascii_xdigit_value gives -1 for a character that is no hex digit; one such character
    // refuses the whole text.
    if (high < 0 || low < 0) return std::nullopt;
    identifier[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return identifier;
}

}  // namespace

// Reads the identifiers back out of the map's keys. A store is listed as long as its context
// exists, whether or not a user is counted on it; a key whose rest is no identifier is passed
// over.
std::vector<platform::DataStoreIdentifier> WebContexts::identifiers_in_use() const {
  std::vector<platform::DataStoreIdentifier> found;
  for (const auto& [key, context] : contexts_) {
    if (!key.starts_with(identifier_prefix)) continue;
    if (auto identifier = identifier_of(std::string_view(key).substr(identifier_prefix.size())))
      found.push_back(*identifier);
  }
  return found;
}

std::expected<void, std::string> WebContexts::remove(const platform::DataStoreIdentifier& identifier) {
  const std::string hex = hex_of(identifier);
  // A live context may still write to these folders, so the store must be released before it can
  // be removed.
  if (contexts_.contains(std::string(identifier_prefix) + hex)) {
    return std::unexpected(std::string("runtime error: the data store is in use"));
  }
  std::error_code error;
  for (const std::string& base : {data_folder(), cache_folder()}) {
    // A folder that does not exist is no error here, so removing a store that was never made
    // succeeds. The first real failure ends the loop: if the data folder fails, the cache folder
    // is not tried.
    std::filesystem::remove_all(in_folder(base.c_str(), "stores/" + hex), error);
    if (error) return std::unexpected("runtime error: " + error.message());
  }
  return {};
}

std::string WebContexts::data_folder() const { return in_folder(g_get_user_data_dir(), application_id_); }

std::string WebContexts::cache_folder() const {
  // Not g_get_user_cache_dir(): give_web_processes_a_cache_folder makes GLib answer with the
  // folder meant for web processes.
  return in_folder(user_cache_folder().c_str(), application_id_);
}

std::string WebContexts::default_data_folder() const {
  return in_folder(in_folder(g_get_home_dir(), ".local/share").c_str(), application_id_);
}

// The prefixes keep a directory and an identifier with the same text apart. Ephemeral choices have
// no key of their own, so they all share one context.
std::string WebContexts::key_of(const platform::DataStoreChoice& choice) {
  switch (choice.kind) {
    case platform::DataStoreChoice::Kind::default_persistent:
      return "default";
    case platform::DataStoreChoice::Kind::ephemeral:
      return "ephemeral";
    case platform::DataStoreChoice::Kind::directory:
      return "dir:" + choice.key;
    case platform::DataStoreChoice::Kind::identifier:
      return "id:" + choice.key;
  }
  return "default";
}

GObjectPtr<WebKitWebContext> WebContexts::make_context(const platform::DataStoreChoice& choice) const {
  GObjectPtr<WebKitWebsiteDataManager> manager;
  std::string cookie_file;
  switch (choice.kind) {
    case platform::DataStoreChoice::Kind::ephemeral:
      manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
      break;
    case platform::DataStoreChoice::Kind::directory:
      manager = persistent_manager(choice.key, in_folder(choice.key.c_str(), "cache"));
      cookie_file = in_folder(choice.key.c_str(), "cookies.sqlite");
      break;
    case platform::DataStoreChoice::Kind::identifier:
    case platform::DataStoreChoice::Kind::default_persistent: {
      // Only stores under the profile's folder are affected; a store in a directory of the
      // caller's choosing is still kept on disk.
      if (!keep_data_) {
        manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
        break;
      }
      std::string data_dir = data_folder();
      std::string cache_dir = cache_folder();
      if (choice.kind == platform::DataStoreChoice::Kind::identifier) {
        data_dir = in_folder(data_dir.c_str(), "stores/" + choice.key);
        cache_dir = in_folder(cache_dir.c_str(), "stores/" + choice.key);
      }
      manager = persistent_manager(data_dir, cache_dir);
      cookie_file = in_folder(data_dir.c_str(), "cookies.sqlite");
      break;
    }
  }
  // The folder could not be made. The store falls back to memory, and the cookie path is cleared
  // with it, or cookies would be pointed at that same folder.
  if (!manager) {
    manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral());
    cookie_file.clear();
  }
  auto context =
      GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
  if (!cookie_file.empty()) {
    // Without this WebKitGTK keeps cookies in memory only.
    webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                                 cookie_file.c_str(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  }
  return context;
}

WebContexts::Context& WebContexts::acquire(const platform::DataStoreChoice& choice, bool track_user) {
  // The returned reference stays valid while other stores come and go, since a std::map does not
  // move its entries; it ends when this entry is erased.
  auto [it, inserted] = contexts_.try_emplace(key_of(choice));
  if (inserted) {
    it->second.context = make_context(choice);
    sandbox_.apply(it->second.context.get());
  }
  if (track_user) ++it->second.users;
  return it->second;
}

void WebContexts::release(const platform::DataStoreChoice& choice) {
  auto it = contexts_.find(key_of(choice));
  // An entry with no counted users is left alone, so a context acquired only without tracking
  // stays until release_all(). With two tracked users the first release leaves 1 and the second
  // erases the entry.
  if (it == contexts_.end() || it->second.users == 0) return;
  if (--it->second.users == 0) contexts_.erase(it);
}

}  // namespace talvenor::gtk
