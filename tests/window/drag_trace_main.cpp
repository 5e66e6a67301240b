// The e2e program with one addition for the window tests: every drag event
// the shell puts on its event bus is also written on standard error, one line
// each, as "drag-event " + {"event":NAME,"payload":PAYLOAD}. No page can
// listen to these events in this program, so the tests read them here.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/launch.hpp"
#include "gtk_test_native.hpp"
#include "presentation/webview_behaviours/drag_event_payload.hpp"

namespace {

using namespace talvenor;

void trace_drags(commands::EventBus& bus) {
  using platform::DragPhase;
  for (const DragPhase phase : {DragPhase::enter, DragPhase::over, DragPhase::drop, DragPhase::leave}) {
    const std::string name(presentation::drag_event_name(phase));
    bus.listen_native(name, commands::EmitTarget::any(),
                      [name](commands::ListenerId, std::string_view payload) {
                        std::fprintf(stderr, "drag-event {\"event\":\"%s\",\"payload\":%.*s}\n", name.c_str(),
                                     static_cast<int>(payload.size()), payload.data());
                        std::fflush(stderr);
                      });
  }
}

}  // namespace

int main(int argc, char** argv) {
  return app::launch(app::LaunchSettings{
      .entry_url = TALVENOR_ENTRY_URL_TEXT,
      .make_native = testing::gtk_test_native,
      // Adds no family: only listens.
      .extra_families =
          [](const app::FamilyServices& services) -> std::vector<std::shared_ptr<bridge::CommandFamily>> {
        trace_drags(services.events);
        return {};
      },
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
