#pragma once

#include <string_view>

#include "bridge/family_registry.hpp"

namespace talvenor::presentation {

// A command family that has a say in the navigations of its web views
// implements this next to bridge::CommandFamily. The families of this program
// have none, so they accept every URL.
class NavigationHook {
 public:
  virtual ~NavigationHook() = default;
  // Called on the main thread before a navigation; must answer at once.
  virtual bool allows_navigation(std::string_view url) = 0;
};

// Asks the families' navigation hooks in registration order; a navigation
// happens unless one of them refuses (the ones after it are not asked).
bool navigation_allowed(const bridge::FamilyRegistry& families, std::string_view url);

}  // namespace talvenor::presentation
