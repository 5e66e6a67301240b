#pragma once

#include <string>
#include <vector>

#include "bridge/access/command_grant.hpp"
#include "bridge/transport/invoke_message.hpp"
#include "bridge/transport/reply_sink.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// One call as a command family receives it. A family that knows the command
// takes over the sink and delivers exactly one reply, now or later.
struct Invocation {
  std::string webview_label;
  platform::WebViewId webview = 0;
  platform::DocumentGeneration document = 0;  // the calling document, see InvokeMessage
  std::string window_label;
  std::string command;  // the name inside the family
  InvokeBody body;
  platform::Headers headers;
  std::vector<bridge::CommandGrant> grants;  // what the access check matched; may be empty
  ReplySink sink;
};

}  // namespace talvenor::bridge
