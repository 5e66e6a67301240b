#pragma once

#include <optional>

#include "platform/window_values.hpp"

namespace talvenor::platform {

// The operations of one live native window. Handed out by the runtime on the
// main thread and used there at once; never kept.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  // Light or dark; none follows the desktop again.
  virtual void set_theme(std::optional<Theme> theme) = 0;
};

}  // namespace talvenor::platform
