#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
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

// What the router checks before a call's body matters: the record's command,
// ids and key, its top-level string and number members of those names.
struct FallbackHead {
  std::string cmd;
  CallbackId callback = 0;
  CallbackId error = 0;
  std::string invoke_key;
};

// Finds the head in the text without reading the rest into a value: the
// reading stops once the four members have come (the bridge's own records
// put them first), so that a large record costs nothing until the router has
// let it through. None when the text has no such head (it is no JSON, or a
// member is missing or of another type): the record as a whole then says what
// is wrong with it.
std::optional<FallbackHead> read_fallback_head(std::string_view text);

}  // namespace talvenor::bridge
