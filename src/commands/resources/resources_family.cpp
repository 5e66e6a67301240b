#include "commands/resources/resources_family.hpp"

#include "bridge/routing/argument_decoder.hpp"

namespace talvenor::commands {

CommandTableFamily::Table resources_commands(ResourceTableRegistry& resources) {
  return {
      {"close",
       [&resources](const bridge::Invocation& call) -> CommandResult {
         const bridge::ArgumentDecoder args("close", call.body);
         auto rid = args.required<ResourceId>("rid");
         if (!rid) return std::unexpected(rid.error());
         auto closed = resources.close(call.webview_label, call.window_label, *rid);
         if (!closed) return std::unexpected(closed.error());
         return nullptr;
       }},
  };
}

}  // namespace talvenor::commands
