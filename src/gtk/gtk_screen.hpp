/*
 * Keeps no state between calls: each query looks up the default display anew, so GTK must have
 * opened one first.
 */
#pragma once

#include "platform/screen.hpp"

namespace talvenor::platform::gtk {

// The default display's monitors and pointer.
class GtkScreen final : public Screen {
 public:
  std::vector<Monitor> monitors() const override;
  std::optional<Monitor> primary_monitor() const override;
  std::optional<Monitor> monitor_at(LogicalPosition point) const override;
  LogicalPosition cursor_position() const override;
};

}  // namespace talvenor::platform::gtk
