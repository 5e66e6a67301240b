#include "commands/events/event_family.hpp"

#include <tuple>

#include "bridge/json/json_record.hpp"
#include "commands/events/emit_target.hpp"
#include "commands/events/event_name.hpp"

namespace talvenor::commands {
namespace {

using bridge::Invocation;

struct ListenArgs {
  EventName event;
  EmitTarget target;
  bridge::CallbackId handler = 0;
  static constexpr auto fields = std::tuple{
      bridge::required("event", &ListenArgs::event),
      bridge::required("target", &ListenArgs::target),
      bridge::required("handler", &ListenArgs::handler),
  };
};

struct UnlistenArgs {
  EventName event;
  ListenerId event_id = 0;
  static constexpr auto fields = std::tuple{
      bridge::required("event", &UnlistenArgs::event),
      bridge::required("eventId", &UnlistenArgs::event_id),
  };
};

// emit goes to every listener; emit_to names its target first.
struct EmitArgs {
  EmitTarget target = EmitTarget::any();
  EventName event;
  nlohmann::json payload;
  static constexpr auto fields = std::tuple{
      bridge::required("event", &EmitArgs::event),
      bridge::optional("payload", &EmitArgs::payload),
  };
  static constexpr auto targeted_fields =
      std::tuple_cat(std::tuple{bridge::required("target", &EmitArgs::target)}, fields);
};

}  // namespace

CommandTableFamily::Table event_commands(EventBus& bus) {
  const auto emit = [&bus](const EmitArgs& args, const Invocation&) {
    return null_or_failure(bus.emit_to(args.target, args.event.text, args.payload));
  };
  // Each is brief: a registry change, and scripts handed to pages.
  return {
      {"listen", at_dispatch(with_args<ListenArgs>(
                     [&bus](const ListenArgs& args, const Invocation& call) -> CommandResult {
                       return bus.listen(call.webview_label, call.webview, call.document, args.event.text,
                                         args.target, args.handler);
                     }))},
      {"unlisten", at_dispatch(with_args<UnlistenArgs>(
                       [&bus](const UnlistenArgs& args, const Invocation& call) -> CommandResult {
                         bus.unlisten(call.webview_label, args.event.text, args.event_id);
                         return nullptr;
                       }))},
      {"emit", at_dispatch(with_args<EmitArgs>(emit))},
      {"emit_to", at_dispatch(with_args<EmitArgs>(EmitArgs::targeted_fields, emit))},
  };
}

}  // namespace talvenor::commands
