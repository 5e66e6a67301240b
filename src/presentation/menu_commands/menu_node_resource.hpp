#pragma once

#include <memory>

#include "commands/resources/resource_table.hpp"
#include "presentation/menus/menu_entry.hpp"

namespace talvenor::presentation {

// A menu node held for the page in a resource table.
class MenuNodeResource final : public commands::Resource {
 public:
  explicit MenuNodeResource(std::shared_ptr<MenuEntry> node) : node_(std::move(node)) {}
  const std::shared_ptr<MenuEntry>& node() const { return node_; }

 private:
  const std::shared_ptr<MenuEntry> node_;
};

}  // namespace talvenor::presentation
