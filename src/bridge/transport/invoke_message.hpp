#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "bridge/callbacks/callback_id.hpp"
#include "platform/shell_runtime.hpp"
#include "url/url.hpp"

namespace talvenor::bridge {

// The payload of a call: a JSON value, or raw bytes passed on unchanged.
using InvokeBody = std::variant<nlohmann::json, std::vector<std::uint8_t>>;

// One page-to-native call, whichever transport carried it.
struct InvokeMessage {
  std::string command;  // the full command string, e.g. "plugin:webview|print"
  CallbackId callback = 0;
  CallbackId error = 0;
  url::Url origin;  // the calling page: "Origin" header, or the posting frame's URL
  InvokeBody body;
  platform::Headers headers;  // names compare case-insensitively
  std::string invoke_key;     // as presented by the page
  // The web view's document the call came from, as the engine told: its
  // answers, and whatever the call sets up, are for that document only.
  platform::DocumentGeneration document = 0;
};

}  // namespace talvenor::bridge
