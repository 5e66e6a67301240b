#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "bridge/transport/invoke_message.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// A POST on the "ipc" scheme read up to its body: the call without its body
// yet, and the body, still unread, with how it is to be read.
struct IpcRequestHead {
  InvokeMessage message;
  bool json_body = false;      // else raw bytes
  platform::RequestBody body;  // not read yet
};

// Reads everything but the body: command from the path, then content type,
// invoke key, origin, callback and error ids, in that order. The first
// problem ends the reading with its text.
std::expected<IpcRequestHead, std::string> parse_ipc_request_head(platform::SchemeRequest request);

// The call with its body, read only now: raw bodies as they came (moved, not
// copied), JSON ones read into a value, or the reader's error text.
std::expected<InvokeMessage, std::string> with_ipc_request_body(IpcRequestHead head);

// Both steps, in that order.
std::expected<InvokeMessage, std::string> parse_ipc_request(platform::SchemeRequest request);

}  // namespace talvenor::bridge
