#include "commands/resources/resources_family.hpp"

#include <tuple>

#include "bridge/json/json_record.hpp"

namespace talvenor::commands {
namespace {

struct CloseArgs {
  ResourceId rid = 0;
  static constexpr auto fields = std::tuple{bridge::required("rid", &CloseArgs::rid)};
};

}  // namespace

CommandTableFamily::Table resources_commands(ResourceTableRegistry& resources) {
  return {
      {"close", with_args<CloseArgs>([&resources](const CloseArgs& args, const bridge::Invocation& call) {
         return null_or_failure(resources.close(call.webview_label, call.window_label, args.rid));
       })},
  };
}

}  // namespace talvenor::commands
