// The e2e program with the test command family, and the grants of its grant
// file (tests/window/grants/bridge_e2e.json) compiled in, for the window tests
// of calls that succeed and of channels, and for the bridge benchmark.
#include <memory>
#include <string>
#include <vector>

#include "app/compiled_grants.hpp"
#include "app/launch.hpp"
#include "gtk_test_native.hpp"
#include "support/test_family.hpp"

int main(int argc, char** argv) {
  using namespace talvenor;
  return app::launch(app::LaunchSettings{
      .entry_url = TALVENOR_ENTRY_URL_TEXT,
      .make_native = testing::gtk_test_native,
      .access_tables = app::compiled_access_tables,
      .extra_families =
          [](const app::FamilyServices& services) -> std::vector<std::shared_ptr<bridge::CommandFamily>> {
        return {std::make_shared<testing::TestFamily>(services.tasks, services.webviews, services.payloads)};
      },
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
