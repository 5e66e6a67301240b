#pragma once

#include <expected>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/routing/command_family.hpp"

namespace talvenor::bridge {

// The command families in registration order; names are unique.
class FamilyRegistry {
 public:
  // Runs the family's init with its settings, then removes any family of the
  // same name and appends this one. An init error leaves the registry as it was.
  std::expected<void, std::string> add(std::shared_ptr<CommandFamily> family,
                                       const nlohmann::json& settings = nullptr);

  // Exact name lookup. The lock is released before the caller uses the family.
  std::shared_ptr<CommandFamily> find(std::string_view name) const;

  // Each family's page script, in registration order.
  std::vector<std::string> page_scripts() const;
  std::vector<std::string> names() const;

  // Asks the families in registration order; a navigation happens unless one
  // of them refuses (the ones after it are not asked).
  bool allows_navigation(std::string_view url) const;

 private:
  mutable std::mutex families_mutex_;  // guards families_
  std::vector<std::shared_ptr<CommandFamily>> families_;
};

}  // namespace talvenor::bridge
