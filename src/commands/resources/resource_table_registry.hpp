#pragma once

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "commands/resources/resource_table.hpp"

namespace talvenor::commands {

// Every resource table of the application: one per web view and per window,
// named by label, and the application's own. A web view's or window's table
// is made on first use and emptied when it goes; exit empties all.
class ResourceTableRegistry {
 public:
  explicit ResourceTableRegistry(ResourceTable::Draw draw = random_resource_id);

  std::shared_ptr<ResourceTable> webview(std::string_view label);
  std::shared_ptr<ResourceTable> window(std::string_view label);
  ResourceTable& app() { return app_; }

  // Removes the object from the first table holding the id: the web view's,
  // then its window's, then the application's.
  std::expected<void, std::string> close(std::string_view webview_label, std::string_view window_label,
                                         ResourceId id);

  void drop_webview(std::string_view label);
  void drop_window(std::string_view label);
  void clear();

 private:
  using Tables = std::map<std::string, std::shared_ptr<ResourceTable>, std::less<>>;
  std::shared_ptr<ResourceTable> table_in(Tables& tables, std::string_view label);
  void drop_from(Tables& tables, std::string_view label);

  const ResourceTable::Draw draw_;
  std::mutex tables_mutex_;  // guards webviews_ and windows_
  Tables webviews_;
  Tables windows_;
  ResourceTable app_;
};

}  // namespace talvenor::commands
