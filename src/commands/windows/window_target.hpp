#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/routing/argument_decoder.hpp"
#include "bridge/routing/invocation.hpp"
#include "commands/command_table_family.hpp"
#include "commands/main_thread_reply.hpp"
#include "commands/windows/window_services.hpp"

namespace talvenor::commands {

// Put before the platform's reason when a native operation fails.
inline constexpr std::string_view runtime_error_prefix = "runtime error: ";

// The platform's failure as a command's, or null.
CommandResult runtime_outcome(const std::expected<void, std::string>& done);

// A window a page asks for with the "options" argument (WindowOptions JSON),
// made by `create`.
CommandResult create_from_options(const bridge::Invocation& call,
                                  const std::function<Creation(const nlohmann::json& options)>& create);

// The "label" argument of a window or web view command: the window or web
// view it addresses; missing, null or empty is the caller's own.
struct LabelArgs {
  std::optional<std::string> label;
  static constexpr auto fields = std::tuple{bridge::optional("label", &LabelArgs::label)};

  // The label, or `own` when the call names none.
  const std::string& or_own(const std::string& own) const { return label && !label->empty() ? *label : own; }
};

// One window command's call: its arguments and the window it addresses.
class WindowTarget {
 public:
  WindowTarget(const WindowServices& services, const bridge::Invocation& call)
      : services_(services), call_(call) {}

  const WindowServices& services() const { return services_; }
  const bridge::Invocation& invocation() const { return call_; }

  // The call's arguments as one record (see bridge/json/json_record.hpp).
  template <class Args>
  std::expected<Args, std::string> read() const {
    return bridge::ArgumentDecoder(call_.command, call_.body).read<Args>();
  }

  // The window named by the argument "label"; missing, null or empty is the
  // calling web view's window.
  std::expected<platform::WindowId, std::string> window() const;

  // Runs fn(NativeWindow&) -> CommandResult on the main thread (at once when
  // the command runs there), which answers the call with its result. fn must
  // own what it uses: a command thread does not wait for it.
  template <class Fn>
  CommandOutcome on_window(Fn fn) const {
    auto id = window();
    if (!id) return std::unexpected(id.error());
    return answer_on_main(
        services_.runtime,
        [&runtime = services_.runtime, id = *id, fn = std::move(fn)]() mutable -> CommandResult {
          platform::NativeWindow* native = runtime.window(id);
          if (native == nullptr) return std::unexpected(std::string(window_not_found_text));
          return fn(*native);
        });
  }

 private:
  const WindowServices& services_;
  const bridge::Invocation& call_;
};

}  // namespace talvenor::commands
