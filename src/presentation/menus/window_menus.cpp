#include "presentation/menus/window_menus.hpp"

#include <utility>

#include "platform/thread_rules.hpp"

namespace talvenor::presentation {

std::shared_ptr<MenuRoot> WindowMenus::replace(std::string_view label, platform::WindowId window,
                                               std::shared_ptr<MenuRoot> menu) {
  platform::expect_main_thread(runtime_);
  auto found = shown_.find(label);
  if (found == shown_.end()) found = shown_.emplace(std::string(label), Shown{}).first;
  Shown& shown = found->second;
  std::shared_ptr<MenuRoot> previous;
  if (shown.window == window) previous = std::move(shown.menu);
  shown = {.window = window, .menu = std::move(menu)};
  return previous;
}

void WindowMenus::forget(std::string_view label) {
  platform::expect_main_thread(runtime_);
  if (const auto found = shown_.find(label); found != shown_.end()) shown_.erase(found);
}

}  // namespace talvenor::presentation
