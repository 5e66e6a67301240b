#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/shell_runtime.hpp"
#include "presentation/menus/menu_container.hpp"

namespace talvenor::presentation {

// Each window's own menu, kept by label with the window it was shown in, so
// that a later window reusing the label starts with the application's menu.
// Menus change only on the main thread, and so does this record of them.
class WindowMenus {
 public:
  explicit WindowMenus(const platform::ShellRuntime& runtime) : runtime_(runtime) {}

  // Records `menu` as the window's own and gives the one it had before; none
  // when it showed the application's.
  std::shared_ptr<MenuRoot> replace(std::string_view label, platform::WindowId window,
                                    std::shared_ptr<MenuRoot> menu);
  // The window is gone.
  void forget(std::string_view label);

 private:
  struct Shown {
    platform::WindowId window = 0;
    std::shared_ptr<MenuRoot> menu;
  };
  const platform::ShellRuntime& runtime_;
  std::map<std::string, Shown, std::less<>> shown_;
};

}  // namespace talvenor::presentation
