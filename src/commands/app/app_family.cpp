/*
 * Builds the command table of the application as a whole. The entries name no place to run, so
 * each body starts as a task on the command threads. Identity commands answer there with values
 * fixed when the table is built, and the default icon becomes an image in the calling web view's
 * resource table. Whatever touches native windows, the dock, data stores or the exit goes through
 * answer_on_main, and the reply follows from there. The lambdas share one AppServices through a
 * shared_ptr, while the main thread's jobs hold references to the runtime and registry themselves.
 */
#include "commands/app/app_family.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_record.hpp"
#include "bridge/json/json_value_errors.hpp"
#include "commands/images/image.hpp"
#include "commands/main_thread_reply.hpp"
#include "commands/windows/window_names.hpp"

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
  // These references bind to the registry and the runtime, not to the AppServices record, so the
  // job does not depend on that record still existing; the two objects themselves must outlive it.
  // The windows are listed when the job runs, not when the page called.
  return on_main(services, [&registry = services.registry, &runtime = services.runtime, fn] {
    for (const WindowRecord& record : registry.windows()) {
      // A record whose id has no native window is skipped, and the command still answers null.
      if (platform::NativeWindow* window = runtime.window(record.id)) fn(*window);
    }
  });
}

struct ThemeArgs {
  std::optional<platform::Theme> theme;
  static constexpr auto fields = std::tuple{bridge::optional("theme", &ThemeArgs::theme)};
};

struct DockArgs {
  bool visible = false;
  static constexpr auto fields = std::tuple{bridge::required("visible", &DockArgs::visible)};
};

struct ExitArgs {
  std::int32_t code = 0;
  static constexpr auto fields = std::tuple{bridge::required("code", &ExitArgs::code)};
};

// A data store's identifier: a list of exactly 16 bytes.
std::expected<platform::DataStoreIdentifier, std::string> read_identifier(const nlohmann::json& value) {
  return bridge::and_then(
      bridge::ArgumentTraits<std::vector<std::uint8_t>>::decode(value),
      [](const std::vector<std::uint8_t>& bytes)
          -> std::expected<platform::DataStoreIdentifier, std::string> {
        platform::DataStoreIdentifier identifier{};
        // The length is checked before the copy because std::ranges::copy does not check the room
        // at its destination. A list of 15 bytes is refused with an error that gives 15 as the
        // length found.
        if (bytes.size() != identifier.size())
          return std::unexpected(bridge::invalid_length(bytes.size(), "an array of length 16"));
        std::ranges::copy(bytes, identifier.begin());
        return identifier;
      });
}

struct DataStoreArgs {
  platform::DataStoreIdentifier uuid{};
  static constexpr auto fields = std::tuple{bridge::required("uuid", &DataStoreArgs::uuid, read_identifier)};
};

CommandResult default_window_icon(const AppServices& services, const Invocation& call) {
  const AppFacts& facts = services.facts;
  // Having no icon is an answer, null, and not a failure. Otherwise each call creates a new image
  // and adds it to the table of the web view that asked; a failure of Image::create becomes the
  // command's failure and nothing is added.
  if (facts.icon_rgba.empty()) return nullptr;
  auto copy =
      Image::create({facts.icon_rgba.begin(), facts.icon_rgba.end()}, facts.icon_width, facts.icon_height);
  return bridge::transform(std::move(copy), [&](std::shared_ptr<Image> image) {
    return services.resources.webview(call.webview_label)->add(std::move(image));
  });
}

CommandOutcome fetch_data_store_identifiers(const AppServices& services) {
  return answer_on_main(services.runtime, [&runtime = services.runtime]() -> CommandResult {
    return runtime.data_stores().identifiers_in_use();
  });
}

CommandOutcome remove_data_store(const AppServices& services, const DataStoreArgs& args) {
  // The identifier is captured by value, since args belongs to the call and may be gone when the
  // main thread gets to the job.
  return answer_on_main(services.runtime, [&runtime = services.runtime, uuid = args.uuid]() -> CommandResult {
    return null_or_failure(runtime.data_stores().remove(uuid));
  });
}

CommandTableFamily::Command answer(nlohmann::json value) {
  // The lambda keeps its value and returns a copy, as the same command can be called any number of
  // times.
  return [value = std::move(value)](const Invocation&) -> CommandResult { return value; };
}

}  // namespace

CommandTableFamily::Table app_commands(AppServices given) {
  // Facts are read from the shared record from here on, because given has been moved from. Each
  // lambda that needs the services holds its own shared_ptr, which keeps the record alive as long
  // as any copy of the command.
  const auto services = std::make_shared<const AppServices>(std::move(given));
  const AppFacts& facts = services->facts;
  return {
      {"name", answer(facts.name)},
      {"version", answer(facts.version)},
      {"identifier", answer(facts.identifier)},
      {"varlo_version", answer(facts.shell_version)},
      {"bundle_type", answer("app")},
      {"supports_multiple_windows", answer(true)},
      {"default_window_icon",
       [services](const Invocation& call) { return default_window_icon(*services, call); }},
      {"app_hide",
       [services](const Invocation&) {
         return each_window(*services, [](platform::NativeWindow& window) { window.minimize(); });
       }},
      {"app_show",
       [services](const Invocation&) {
         // Nothing remembers which windows app_hide minimised, so this acts on every registered
         // window.
         return each_window(*services, [](platform::NativeWindow& window) { window.unminimize(); });
       }},
      {"set_app_theme", with_args<ThemeArgs>([services](const ThemeArgs& args, const Invocation&) {
         // A theme without a value is still passed to each window as nullopt; it does not turn the
         // command into a no-op.
         return each_window(
             *services, [theme = args.theme](platform::NativeWindow& window) { window.set_theme(theme); });
       })},
      {"set_dock_visibility", with_args<DockArgs>([services](const DockArgs& args, const Invocation&) {
         return on_main(*services, [&runtime = services->runtime, visible = args.visible] {
           runtime.set_dock_visibility(visible);
         });
       })},
      {"fetch_data_store_identifiers",
       [services](const Invocation&) { return fetch_data_store_identifiers(*services); }},
      {"remove_data_store",
       with_args<DataStoreArgs>([services](const DataStoreArgs& args, const Invocation&) {
         return remove_data_store(*services, args);
       })},
      // The loop ends and the application's exit handling runs, as for Quit.
      {"exit", with_args<ExitArgs>([services](const ExitArgs& args, const Invocation&) {
         return on_main(*services,
                        [&runtime = services->runtime, code = args.code] { runtime.request_exit(code); });
       })},
  };
}

}  // namespace talvenor::commands
