#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/routing/invocation.hpp"

namespace talvenor::bridge {

// A named group of native commands, addressed by the page as
// "plugin:" + name + "|" + command.
class CommandFamily {
 public:
  virtual ~CommandFamily() = default;

  virtual std::string_view name() const = 0;

  // Runs once at registration with the family's plugin settings (JSON null
  // when the configuration has none). An error fails the launch.
  virtual std::expected<void, std::string> init(const nlohmann::json& /*settings*/) { return {}; }

  // Called on the main thread. Returns false, leaving the invocation
  // untouched, when the family does not know the command. Otherwise the family
  // takes the invocation (usually moving it into a task) and replies once.
  virtual bool handle(std::string_view command, Invocation& invocation) = 0;

  // Script text injected into every page after the bridge's own scripts.
  virtual std::optional<std::string> page_script() const { return std::nullopt; }

  // Called on the main thread before a navigation in any web view; must
  // answer at once. A family with no say accepts every URL.
  virtual bool allows_navigation(std::string_view /*url*/) { return true; }
};

}  // namespace talvenor::bridge
