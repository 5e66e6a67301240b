// The e2e program with the test command family, and the grants of its grant
// file (tests/window/grants/bridge_e2e.json) compiled in, for the window tests
// of calls that succeed and of channels, and for the bridge benchmark.
//
// When TALVENOR_TEST_INVOKE_KEY_FILE names a file, the run's invoke key is
// written there, so that a test can search everything the program shows for
// it. The shipped program has no such path.
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/config/compiled_grants.hpp"
#include "app/invoke_key.hpp"
#include "app/launch.hpp"
#include "app/z85.hpp"
#include "gtk_test_native.hpp"
#include "support/test_family.hpp"

namespace {

std::expected<void, std::string> key_randomness_told_to_the_test(std::span<std::uint8_t> bytes) {
  auto filled = talvenor::app::read_secure_random(bytes);
  const char* path = std::getenv("TALVENOR_TEST_INVOKE_KEY_FILE");
  if (!filled || path == nullptr) return filled;
  auto key = talvenor::app::z85_encode(bytes);
  if (!key) return std::unexpected(key.error());
  std::ofstream(path) << *key;
  return {};
}

}  // namespace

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
      .key_randomness = key_randomness_told_to_the_test,
  });
}
