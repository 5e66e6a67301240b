#include "presentation/webview_behaviours/mouse_button_script.hpp"

#include <cmath>
#include <limits>

#include "bridge/scripts/embedded_scripts.hpp"
#include "bridge/scripts/script_template.hpp"

namespace talvenor::presentation {

std::uint32_t view_coordinate(double points) {
  constexpr double highest = std::numeric_limits<std::uint32_t>::max();
  if (!(points > 0)) return 0;  // NaN included
  if (points >= highest) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::floor(points));
}

std::expected<std::string, std::string> history_button_script(const HistoryButtonEvent& event) {
  auto text = bridge::embedded_script("mouse_history_button");
  if (!text) return std::unexpected("the history button script is missing");
  const nlohmann::json modifiers = {
      {"ctrlKey", event.modifiers.control},
      {"metaKey", event.modifiers.meta},
      {"shiftKey", event.modifiers.shift},
      {"altKey", event.modifiers.alt},
  };
  return bridge::render_script(*text,
                               bridge::ScriptValues{.templates = {
                                                        {"type", event.pressed ? "mousedown" : "mouseup"},
                                                        {"button", static_cast<unsigned>(event.button)},
                                                        {"x", event.x},
                                                        {"y", event.y},
                                                        {"buttons", event.buttons},
                                                        {"detail", event.click_count},
                                                        {"modifiers", modifiers},
                                                    }});
}

}  // namespace talvenor::presentation
