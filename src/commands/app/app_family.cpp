#include "commands/app/app_family.hpp"

#include <array>
#include <memory>

#include "bridge/routing/argument_decoder.hpp"
#include "bridge/json/json_value_errors.hpp"
#include "commands/images/image.hpp"
#include "commands/windows/window_names.hpp"
#include "commands/main_thread_reply.hpp"

namespace talvenor::commands {
namespace {

using Invocation = bridge::Invocation;
using Services = std::shared_ptr<const AppServices>;

// The main thread's part of a command, which answers it with null.
template <class Fn>
CommandOutcome on_main(const AppServices& services, Fn fn) {
  return answer_on_main(services.runtime, [fn = std::move(fn)]() mutable -> CommandResult {
    fn();
    return nullptr;
  });
}

// Every open window, one operation each.
template <class Fn>
CommandOutcome each_window(const AppServices& services, Fn fn) {
  return on_main(services, [&registry = services.registry, &runtime = services.runtime, fn] {
    for (const WindowRecord& record : registry.windows()) {
      if (platform::NativeWindow* window = runtime.window(record.id)) fn(*window);
    }
  });
}

CommandOutcome set_app_theme(const AppServices& services, const Invocation& call) {
  const bridge::ArgumentDecoder args("set_app_theme", call.body);
  auto theme = args.optional<platform::Theme>("theme");
  if (!theme) return std::unexpected(theme.error());
  return each_window(services, [theme = *theme](platform::NativeWindow& window) { window.set_theme(theme); });
}

CommandOutcome default_window_icon(const AppServices& services, const Invocation& call) {
  const AppFacts& facts = services.facts;
  if (facts.icon_rgba.empty()) return nullptr;
  auto copy = Image::create({facts.icon_rgba.begin(), facts.icon_rgba.end()}, facts.icon_width, facts.icon_height);
  if (!copy) return std::unexpected(copy.error());
  return services.resources.webview(call.webview_label)->add(std::move(*copy));
}

CommandOutcome exit_with(const AppServices& services, const Invocation& call) {
  const bridge::ArgumentDecoder args("exit", call.body);
  auto code = args.required<std::int32_t>("code");
  if (!code) return std::unexpected(code.error());
  // The loop ends and the application's exit handling runs, as for Quit.
  return on_main(services, [&runtime = services.runtime, code = *code] { runtime.request_exit(code); });
}

CommandOutcome fetch_data_store_identifiers(const AppServices& services) {
  return answer_on_main(services.runtime, [&runtime = services.runtime]() -> CommandResult {
    return runtime.data_stores().identifiers_in_use();
  });
}

CommandOutcome remove_data_store(const AppServices& services, const Invocation& call) {
  const bridge::ArgumentDecoder args("remove_data_store", call.body);
  auto bytes = args.required<std::vector<std::uint8_t>>("uuid");
  if (!bytes) return std::unexpected(bytes.error());
  if (bytes->size() != 16) {
    return std::unexpected(bridge::invalid_args_text("uuid", "remove_data_store",
                                                     bridge::invalid_length(bytes->size(), "an array of length 16")));
  }
  platform::DataStoreIdentifier identifier{};
  std::ranges::copy(*bytes, identifier.begin());
  return answer_on_main(services.runtime, [&runtime = services.runtime, identifier]() -> CommandResult {
    auto removed = runtime.data_stores().remove(identifier);
    if (!removed) return std::unexpected(removed.error());
    return nullptr;
  });
}

CommandTableFamily::Command answer(nlohmann::json value) {
  return [value = std::move(value)](const Invocation&) -> CommandResult { return value; };
}

}  // namespace

CommandTableFamily::Table app_commands(AppServices given) {
  const auto services = std::make_shared<const AppServices>(std::move(given));
  const auto bind = [services](CommandOutcome (*run)(const AppServices&, const Invocation&)) {
    return [services, run](const Invocation& call) { return run(*services, call); };
  };
  const AppFacts& facts = services->facts;
  return {
      {"name", answer(facts.name)},
      {"version", answer(facts.version)},
      {"identifier", answer(facts.identifier)},
      {"varlo_version", answer(facts.shell_version)},
      {"bundle_type", answer("app")},
      {"supports_multiple_windows", answer(true)},
      {"default_window_icon", bind(default_window_icon)},
      {"app_hide",
       [services](const Invocation&) {
         return each_window(*services, [](platform::NativeWindow& window) { window.minimize(); });
       }},
      {"app_show",
       [services](const Invocation&) {
         return each_window(*services, [](platform::NativeWindow& window) { window.unminimize(); });
       }},
      {"set_app_theme", bind(set_app_theme)},
      {"set_dock_visibility",
       [services](const Invocation& call) -> CommandOutcome {
         const bridge::ArgumentDecoder args("set_dock_visibility", call.body);
         auto visible = args.required<bool>("visible");
         if (!visible) return std::unexpected(visible.error());
         return on_main(*services, [&runtime = services->runtime, visible = *visible] {
           runtime.set_dock_visibility(visible);
         });
       }},
      {"fetch_data_store_identifiers", [services](const Invocation&) { return fetch_data_store_identifiers(*services); }},
      {"remove_data_store", bind(remove_data_store)},
      {"exit", bind(exit_with)},
  };
}

}  // namespace talvenor::commands
