#include "commands/events/event_family.hpp"

#include "bridge/routing/argument_decoder.hpp"
#include "commands/events/emit_target.hpp"
#include "commands/events/event_name.hpp"

namespace talvenor::commands {
namespace {

CommandResult listen(EventBus& bus, const bridge::Invocation& call) {
  const bridge::ArgumentDecoder args("listen", call.body);
  auto event = args.required<EventName>("event");
  if (!event) return std::unexpected(event.error());
  auto target = args.required<EmitTarget>("target");
  if (!target) return std::unexpected(target.error());
  auto handler = args.required<bridge::CallbackId>("handler");
  if (!handler) return std::unexpected(handler.error());
  auto id = bus.listen(call.webview_label, call.webview, call.document, event->text, *target, *handler);
  if (!id) return std::unexpected(id.error());
  return *id;
}

CommandResult unlisten(EventBus& bus, const bridge::Invocation& call) {
  const bridge::ArgumentDecoder args("unlisten", call.body);
  auto event = args.required<EventName>("event");
  if (!event) return std::unexpected(event.error());
  auto id = args.required<ListenerId>("eventId");
  if (!id) return std::unexpected(id.error());
  bus.unlisten(event->text, *id);
  return nullptr;
}

CommandResult emit(EventBus& bus, const bridge::Invocation& call, bool to_target) {
  const std::string_view command = to_target ? "emit_to" : "emit";
  const bridge::ArgumentDecoder args(command, call.body);
  EmitTarget target = EmitTarget::any();
  if (to_target) {
    auto decoded = args.required<EmitTarget>("target");
    if (!decoded) return std::unexpected(decoded.error());
    target = std::move(*decoded);
  }
  auto event = args.required<EventName>("event");
  if (!event) return std::unexpected(event.error());
  auto payload = args.optional<nlohmann::json>("payload");
  if (!payload) return std::unexpected(payload.error());
  auto sent = bus.emit_to(target, event->text, payload->value_or(nullptr));
  if (!sent) return std::unexpected(sent.error());
  return nullptr;
}

}  // namespace

CommandTableFamily::Table event_commands(EventBus& bus) {
  return {
      {"listen", [&bus](const bridge::Invocation& call) { return listen(bus, call); }},
      {"unlisten", [&bus](const bridge::Invocation& call) { return unlisten(bus, call); }},
      {"emit", [&bus](const bridge::Invocation& call) { return emit(bus, call, false); }},
      {"emit_to", [&bus](const bridge::Invocation& call) { return emit(bus, call, true); }},
  };
}

}  // namespace talvenor::commands
