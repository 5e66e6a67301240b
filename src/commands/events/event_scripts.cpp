#include "commands/events/event_scripts.hpp"

#include "bridge/json/json_text.hpp"
#include "bridge/scripts/embedded_scripts.hpp"
#include "bridge/scripts/script_template.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::commands {
namespace {

std::expected<std::string, std::string> render(std::string_view script, const bridge::ScriptValues& values) {
  const auto text = bridge::embedded_script(script);
  if (!text) return std::unexpected("page script " + std::string(script) + " is not built in");
  return bridge::render_script(*text, values);
}

// "3,7": the ids as the delivery function's array takes them.
std::string id_list(std::span<const ListenerId> ids) {
  std::string text;
  for (const ListenerId id : ids) {
    if (!text.empty()) text += ',';
    text += std::to_string(id);
  }
  return text;
}

}  // namespace

std::expected<std::string, std::string> listen_script(std::string_view event, ListenerId id,
                                                      const EmitTarget& target, bridge::CallbackId handler) {
  return render("event_listen",
                {.raws = {{"listeners_object", std::string(bridge::protocol::listeners_object_global)},
                          {"event", bridge::to_json_text(std::string(event))},
                          {"id", std::to_string(id)},
                          {"target", to_json_text(target)},
                          {"handler", std::to_string(handler)}}});
}

std::expected<std::string, std::string> delivery_script(std::string_view event, std::string_view payload_json,
                                                        std::span<const ListenerId> ids) {
  return render("event_emit",
                {.raws = {{"delivery_function", std::string(bridge::protocol::delivery_function_global)},
                          {"event", std::string(event)},
                          {"payload", std::string(payload_json)},
                          {"ids", id_list(ids)}}});
}

}  // namespace talvenor::commands
