#include "bridge/routing/family_registry.hpp"

#include <algorithm>
#include <utility>

namespace talvenor::bridge {

std::expected<void, std::string> FamilyRegistry::add(std::shared_ptr<CommandFamily> family,
                                                     const nlohmann::json& settings) {
  if (auto initialised = family->init(settings); !initialised) return initialised;
  std::scoped_lock lock(families_mutex_);
  std::erase_if(families_, [&](const auto& known) { return known->name() == family->name(); });
  families_.push_back(std::move(family));
  return {};
}

std::shared_ptr<CommandFamily> FamilyRegistry::find(std::string_view name) const {
  std::scoped_lock lock(families_mutex_);
  const auto found =
      std::ranges::find_if(families_, [&](const auto& family) { return family->name() == name; });
  return found == families_.end() ? nullptr : *found;
}

std::vector<std::string> FamilyRegistry::page_scripts() const {
  std::scoped_lock lock(families_mutex_);
  std::vector<std::string> scripts;
  for (const auto& family : families_) {
    if (auto script = family->page_script()) scripts.push_back(std::move(*script));
  }
  return scripts;
}

std::vector<std::string> FamilyRegistry::names() const {
  std::scoped_lock lock(families_mutex_);
  std::vector<std::string> names;
  for (const auto& family : families_) names.emplace_back(family->name());
  return names;
}

bool FamilyRegistry::allows_navigation(std::string_view url) const {
  std::vector<std::shared_ptr<CommandFamily>> families;
  {
    std::scoped_lock lock(families_mutex_);
    families = families_;
  }
  // Asked without the lock: a family may look at the registry.
  return std::ranges::all_of(families, [&](const auto& family) { return family->allows_navigation(url); });
}

}  // namespace talvenor::bridge
