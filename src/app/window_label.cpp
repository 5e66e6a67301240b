/*
 * Applies the bridge's label rule to window labels, so both layers accept the same text, and turns
 * a refusal into an error callers can return as it is.
 */
#include "app/window_label.hpp"

#include "bridge/text/label_text.hpp"

namespace talvenor::app {

bool is_valid_window_label(std::string_view label) { return bridge::is_label_text(label); }

std::expected<void, std::string> check_window_label(std::string_view label) {
  if (!is_valid_window_label(label)) return std::unexpected(std::string(invalid_label_error));
  return {};
}

}  // namespace talvenor::app
