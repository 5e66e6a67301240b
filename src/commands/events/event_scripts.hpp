#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "bridge/callbacks/callback_id.hpp"
#include "commands/events/emit_target.hpp"

namespace talvenor::commands {

using ListenerId = std::uint32_t;

// The script that adds one listener to the page's listener table.
std::expected<std::string, std::string> listen_script(std::string_view event, ListenerId id,
                                                      const EmitTarget& target, bridge::CallbackId handler);

// The call that hands one event to the page's listeners with these ids. The
// name goes in unescaped (the name rule keeps quotes out), the payload as the
// JSON text it is.
std::expected<std::string, std::string> delivery_script(std::string_view event, std::string_view payload_json,
                                                        std::span<const ListenerId> ids);

}  // namespace talvenor::commands
