#pragma once

#include <expected>
#include <string>

#include "bridge/transport/invoke_message.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// Reads a POST on the "ipc" scheme into a call: command from the path, then
// content type, invoke key, origin, callback and error ids, and body, in that
// order. The first problem ends the reading with its text. The body is moved,
// not copied; raw bodies are passed on as they came.
std::expected<InvokeMessage, std::string> parse_ipc_request(platform::SchemeRequest request);

}  // namespace talvenor::bridge
