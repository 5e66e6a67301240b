#pragma once

#include "platform/screen.hpp"

namespace talvenor::gtk {

// The default display's monitors and pointer.
class GtkScreen final : public platform::Screen {
 public:
  std::vector<platform::Monitor> monitors() const override;
  std::optional<platform::Monitor> primary_monitor() const override;
  std::optional<platform::Monitor> monitor_at(platform::LogicalPosition point) const override;
  platform::LogicalPosition cursor_position() const override;
};

}  // namespace talvenor::gtk
