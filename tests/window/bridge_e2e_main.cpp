// The e2e program with the test command family and the access tables that
// grant it to the application's own pages, for the window tests of calls
// that succeed and of channels, and for the bridge benchmark.
#include <memory>
#include <string>
#include <vector>

#include "app/launch.hpp"
#include "gtk_test_native.hpp"
#include "support/test_family.hpp"

int main(int argc, char** argv) {
  using namespace talvenor;
  return app::launch(app::LaunchSettings{
      .entry_url = TALVENOR_ENTRY_URL_TEXT,
      .make_native = testing::gtk_test_native,
      .access_tables = testing::test_access_tables,
      .extra_families =
          [](const app::FamilyServices& services) -> std::vector<std::shared_ptr<bridge::CommandFamily>> {
        return {std::make_shared<testing::TestFamily>(services.tasks, services.webviews, services.payloads)};
      },
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
