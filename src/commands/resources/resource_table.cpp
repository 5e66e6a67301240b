#include "commands/resources/resource_table.hpp"

#include <random>

namespace talvenor::commands {

std::string invalid_resource_text(ResourceId id) {
  return "The resource id " + std::to_string(id) + " is invalid.";
}

ResourceId random_resource_id() {
  // Seeded once per thread from the system's random source.
  thread_local std::mt19937 engine{std::random_device{}()};
  return std::uniform_int_distribution<ResourceId>{}(engine);
}

ResourceId ResourceTable::add(std::shared_ptr<Resource> resource) {
  const std::scoped_lock lock(resources_mutex_);
  ResourceId id = draw_();
  while (resources_.contains(id)) id = draw_();
  resources_.emplace(id, std::move(resource));
  return id;
}

std::shared_ptr<Resource> ResourceTable::take(ResourceId id) {
  const std::scoped_lock lock(resources_mutex_);
  auto node = resources_.extract(id);
  return node ? std::move(node.mapped()) : nullptr;
}

std::optional<ResourceId> ResourceTable::id_of(const Resource& resource) const {
  const std::scoped_lock lock(resources_mutex_);
  for (const auto& [id, held] : resources_) {
    if (held.get() == &resource) return id;
  }
  return std::nullopt;
}

void ResourceTable::clear() {
  std::map<ResourceId, std::shared_ptr<Resource>> gone;
  {
    const std::scoped_lock lock(resources_mutex_);
    gone.swap(resources_);
  }
}

std::size_t ResourceTable::size() const {
  const std::scoped_lock lock(resources_mutex_);
  return resources_.size();
}

std::shared_ptr<Resource> ResourceTable::find(ResourceId id) const {
  const std::scoped_lock lock(resources_mutex_);
  const auto found = resources_.find(id);
  return found == resources_.end() ? nullptr : found->second;
}

}  // namespace talvenor::commands
