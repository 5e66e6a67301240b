// The e2e program with one addition for the window tests: every drag event
// the shell puts on its event bus is also written on standard error, one line
// each, as "drag-event " + {"event":NAME,"payload":PAYLOAD}. No page can
// listen to these events in this program, so the tests read them here.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/launch.hpp"
#include "gtk_test_native.hpp"
#include "presentation/drag_event_payload.hpp"

namespace {

using namespace talvenor;

bool is_drag_event(std::string_view event) {
  using platform::DragPhase;
  const std::array phases{DragPhase::enter, DragPhase::over, DragPhase::drop, DragPhase::leave};
  return std::ranges::any_of(phases,
                             [&](DragPhase phase) { return presentation::drag_event_name(phase) == event; });
}

void trace(std::string_view event, const nlohmann::json& payload) {
  if (!is_drag_event(event)) return;
  const nlohmann::json line = {{"event", event}, {"payload", payload}};
  std::fprintf(stderr, "drag-event %s\n", line.dump().c_str());
  std::fflush(stderr);
}

}  // namespace

int main(int argc, char** argv) {
  return app::launch(app::LaunchSettings{
      .entry_url = TALVENOR_ENTRY_URL_TEXT,
      .make_native = testing::gtk_test_native,
      // Adds no family: only listens.
      .extra_families =
          [](const app::FamilyServices& services) -> std::vector<std::shared_ptr<bridge::CommandFamily>> {
        services.events.listen_all(trace);
        return {};
      },
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
