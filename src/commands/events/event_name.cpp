#include "commands/events/event_name.hpp"

#include "bridge/text/label_text.hpp"

namespace talvenor::commands {

// Names are written unescaped into delivery scripts; this rule is what keeps
// quotes and backslashes out of them.
bool is_valid_event_name(std::string_view name) { return bridge::is_label_text(name); }

std::expected<void, std::string> check_event_name(std::string_view name) {
  if (is_valid_event_name(name)) return {};
  return std::unexpected("only alphanumeric, '-', '/', ':', '_' permitted for event names: " +
                         std::string(name));
}

}  // namespace talvenor::commands
