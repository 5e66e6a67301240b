#include "commands/windows/window_target.hpp"

namespace talvenor::commands {
namespace {

struct OptionsArgs {
  nlohmann::json options;
  static constexpr auto fields = std::tuple{bridge::required("options", &OptionsArgs::options)};
};

}  // namespace

CommandResult runtime_outcome(const std::expected<void, std::string>& done) {
  if (!done) return std::unexpected(std::string(runtime_error_prefix) + done.error());
  return nullptr;
}

CommandResult create_from_options(const bridge::Invocation& call,
                                  const std::function<Creation(const nlohmann::json& options)>& create) {
  const std::string_view command = call.command;
  auto args = bridge::ArgumentDecoder(command, call.body).read<OptionsArgs>();
  if (!args) return std::unexpected(args.error());
  const Creation made = create(args->options);
  if (made) return nullptr;
  if (made.error().stage == CreationFailure::Stage::reading_options) {
    return std::unexpected(bridge::invalid_args_text("options", command, made.error().text));
  }
  return std::unexpected(made.error().text);
}

std::expected<platform::WindowId, std::string> WindowTarget::window() const {
  auto args = read<LabelArgs>();
  if (!args) return std::unexpected(args.error());
  if (auto found = services_.registry.window(args->or_own(call_.window_label))) return found->id;
  return std::unexpected(std::string(window_not_found_text));
}

}  // namespace talvenor::commands
