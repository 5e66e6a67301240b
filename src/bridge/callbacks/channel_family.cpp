#include "bridge/callbacks/channel_family.hpp"

#include "bridge/text/unsigned_decimal.hpp"
#include "bridge/transport/header_values.hpp"

namespace talvenor::bridge {

bool ChannelFamily::handle(std::string_view command, Invocation& invocation) {
  if (command != "fetch") return false;
  const std::string* header = find_header(invocation.headers, protocol::channel_id_header);
  const auto id = header != nullptr && is_visible_ascii(*header) ? parse_u32_decimal(*header) : std::nullopt;
  if (!id) {
    invocation.sink.fail("missing channel id header");
    return true;
  }
  auto payload = payloads_->take(invocation.webview_label, invocation.document, *id);
  if (!payload) {
    invocation.sink.fail("data not found");
    return true;
  }
  invocation.sink.succeed(std::move(*payload));
  return true;
}

}  // namespace talvenor::bridge
