#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "bridge/callbacks/callback_id.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// One call as posted through the message channel, after the scheme failed.
struct FallbackRecord {
  std::string cmd;
  CallbackId callback = 0;
  CallbackId error = 0;
  nlohmann::json payload;
  platform::Headers headers;                 // options.headers
  bool custom_protocol_ipc_blocked = false;  // options.customProtocolIpcBlocked; changes nothing here
  std::string invoke_key;
};

// Reads the posted JSON text. Members not listed are ignored.
std::expected<FallbackRecord, std::string> parse_fallback_record(std::string_view text);

}  // namespace talvenor::bridge
