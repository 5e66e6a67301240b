#include "commands/windows/window_target.hpp"

namespace talvenor::commands {

CommandResult runtime_outcome(const std::expected<void, std::string>& done) {
  if (!done) return std::unexpected(std::string(runtime_error_prefix) + done.error());
  return nullptr;
}

CommandResult create_from_options(const bridge::Invocation& call,
                                  const std::function<Creation(const nlohmann::json& options)>& create) {
  const std::string_view command = call.command;
  auto options = bridge::ArgumentDecoder(command, call.body).required<nlohmann::json>("options");
  if (!options) return std::unexpected(options.error());
  const Creation made = create(*options);
  if (made) return nullptr;
  if (made.error().stage == CreationFailure::Stage::reading_options) {
    return std::unexpected(bridge::invalid_args_text("options", command, made.error().text));
  }
  return std::unexpected(made.error().text);
}

std::expected<platform::WindowId, std::string> WindowTarget::window(std::string_view key) const {
  auto label = optional<std::string>(key);
  if (!label) return std::unexpected(label.error());
  const std::string& name = label->has_value() && !(*label)->empty() ? **label : call_.window_label;
  if (auto found = services_.registry.window(name)) return found->id;
  return std::unexpected(std::string(window_not_found_text));
}

}  // namespace talvenor::commands
