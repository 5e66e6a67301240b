/*
 * Lets a URL through unless a command family's navigation hook refuses it.
 */
#include "presentation/navigation_hook.hpp"

namespace talvenor::presentation {

bool navigation_allowed(const bridge::FamilyRegistry& families, std::string_view url) {
  for (const auto& name : families.names()) {
    auto family = families.find(name);
    // Null when the family does not also implement NavigationHook; such a family is skipped.
    auto* hook = dynamic_cast<NavigationHook*>(family.get());
    if (hook && !hook->allows_navigation(url)) return false;
  }
  return true;
}

}  // namespace talvenor::presentation
