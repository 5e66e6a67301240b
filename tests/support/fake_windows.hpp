#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/resource_tables.hpp"
#include "commands/window_services.hpp"
#include "support/fake_runtime.hpp"

namespace talvenor::testing {

// Windows and their web views by label over the fake runtime, as the
// application registers them, handed to the window and web view families.
// What the families ask of the application beyond lookups is logged.
class FakeWindows {
 public:
  FakeWindows(FakeRuntime& runtime, commands::ResourceTables& resources)
      : runtime_(runtime), resources_(resources) {}

  // A window with a web view of the same label.
  platform::WindowId open(const std::string& label);
  commands::WindowServices services();

  std::vector<std::string> requests() const;
  // While set, window creation is refused with it.
  std::optional<commands::CreationFailure> refusal;

 private:
  void note(std::string what);

  FakeRuntime& runtime_;
  commands::ResourceTables& resources_;
  mutable std::mutex mutex_;  // guards everything below
  std::map<std::string, platform::WindowId, std::less<>> windows_;
  std::vector<commands::WebViewRecord> webviews_;
  std::vector<std::string> requests_;
};

}  // namespace talvenor::testing
