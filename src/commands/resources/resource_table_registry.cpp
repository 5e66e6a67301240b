#include "commands/resources/resource_table_registry.hpp"

#include <vector>

namespace talvenor::commands {

ResourceTableRegistry::ResourceTableRegistry(ResourceTable::Draw draw) : draw_(draw), app_(std::move(draw)) {}

std::shared_ptr<ResourceTable> ResourceTableRegistry::table_in(Tables& tables, std::string_view label) {
  const std::scoped_lock lock(tables_mutex_);
  auto found = tables.find(label);
  if (found == tables.end())
    found = tables.emplace(std::string(label), std::make_shared<ResourceTable>(draw_)).first;
  return found->second;
}

std::shared_ptr<ResourceTable> ResourceTableRegistry::webview(std::string_view label) {
  return table_in(webviews_, label);
}

std::shared_ptr<ResourceTable> ResourceTableRegistry::window(std::string_view label) {
  return table_in(windows_, label);
}

std::expected<void, std::string> ResourceTableRegistry::close(std::string_view webview_label,
                                                              std::string_view window_label, ResourceId id) {
  const auto in_webview = webview(webview_label);
  const auto in_window = window(window_label);
  for (ResourceTable* table : {in_webview.get(), in_window.get(), &app_}) {
    if (table->take(id)) return {};
  }
  return std::unexpected(invalid_resource_text(id));
}

void ResourceTableRegistry::drop_from(Tables& tables, std::string_view label) {
  std::shared_ptr<ResourceTable> gone;
  {
    const std::scoped_lock lock(tables_mutex_);
    const auto found = tables.find(label);
    if (found == tables.end()) return;
    gone = std::move(found->second);
    tables.erase(found);
  }
  // Emptied, not just forgotten: a command still holding the table must not
  // keep the objects alive.
  gone->clear();
}

void ResourceTableRegistry::drop_webview(std::string_view label) { drop_from(webviews_, label); }

void ResourceTableRegistry::drop_window(std::string_view label) { drop_from(windows_, label); }

void ResourceTableRegistry::clear() {
  Tables webviews;
  Tables windows;
  {
    const std::scoped_lock lock(tables_mutex_);
    webviews.swap(webviews_);
    windows.swap(windows_);
  }
  for (auto& [label, table] : webviews) table->clear();
  for (auto& [label, table] : windows) table->clear();
  app_.clear();
}

}  // namespace talvenor::commands
