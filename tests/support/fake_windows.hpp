#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "commands/resources/resource_table_registry.hpp"
#include "commands/windows/window_registry.hpp"
#include "commands/windows/window_services.hpp"
#include "support/fake_runtime.hpp"

namespace talvenor::testing {

// Windows and their web views over the fake runtime, in the application's own
// registry, handed to the window and web view families. What the families ask
// of the application beyond lookups is logged rather than done.
class FakeWindows final : public commands::WindowControl {
 public:
  FakeWindows(FakeRuntime& runtime, commands::ResourceTableRegistry& resources)
      : runtime_(runtime), resources_(resources), registry_(runtime) {}

  // A window with a web view of the same label. Main thread.
  platform::WindowId open(const std::string& label);
  commands::WindowServices services();
  commands::WindowRegistry& registry() { return registry_; }

  std::vector<std::string> requests() const;
  // While set, window creation is refused with it.
  std::optional<commands::CreationFailure> refusal;

  // commands::WindowControl
  commands::Creation create_window(const nlohmann::json& options) override;
  commands::Creation create_webview_window(const nlohmann::json& options) override;
  void request_close(platform::WindowId window) override;
  std::expected<void, std::string> close_webview(const commands::WebViewRecord& webview) override;

 private:
  void note(std::string what);
  commands::Creation creation(std::string_view kind, const nlohmann::json& options);

  FakeRuntime& runtime_;
  commands::ResourceTableRegistry& resources_;
  commands::WindowRegistry registry_;
  mutable std::mutex requests_mutex_;  // guards requests_
  std::vector<std::string> requests_;
};

}  // namespace talvenor::testing
