#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "commands/resources/resource_id.hpp"

namespace talvenor::commands {

// Any native object a table can hold; kinds are told apart by their type.
class Resource {
 public:
  virtual ~Resource() = default;
};

// The native objects handed to the page by number. Ids are drawn at random,
// and drawn again while the table already holds the one drawn. Safe on any
// thread; its lock is held for one lookup or change only, and objects leave
// it before they are let go of.
class ResourceTable {
 public:
  using Draw = std::function<ResourceId()>;

  explicit ResourceTable(Draw draw = random_resource_id) : draw_(std::move(draw)) {}

  ResourceId add(std::shared_ptr<Resource> resource);

  // The object under `id` when it is a T.
  template <class T>
  std::expected<std::shared_ptr<T>, std::string> get(ResourceId id) const {
    auto typed = std::dynamic_pointer_cast<T>(find(id));
    if (!typed) return std::unexpected(invalid_resource_text(id));
    return typed;
  }

  // Removes and returns the object; null when the id is not held.
  std::shared_ptr<Resource> take(ResourceId id);
  // The id under which `resource` is held, when it is.
  std::optional<ResourceId> id_of(const Resource& resource) const;
  void clear();
  std::size_t size() const;

 private:
  std::shared_ptr<Resource> find(ResourceId id) const;

  const Draw draw_;
  mutable std::mutex resources_mutex_;  // guards resources_
  std::map<ResourceId, std::shared_ptr<Resource>> resources_;
};

}  // namespace talvenor::commands
