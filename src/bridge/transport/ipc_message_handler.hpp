#pragma once

#include <string>

#include "bridge/routing/command_router.hpp"
#include "bridge/routing/webview_host.hpp"

namespace talvenor::bridge {

// Answers texts posted through the web view's "ipc" message handler: the
// fallback call transport, which replies by a script that reaches the
// document that posted, and no other.
// Copyable, so it can be installed directly as a platform::MessageHandler; the
// host and router must outlive every copy.
class IpcMessageHandler {
 public:
  IpcMessageHandler(std::string webview_label, WebViewHost& webviews, const CommandRouter& router);

  void operator()(std::string frame_url, platform::DocumentGeneration document, std::string text) const;

 private:
  std::string webview_label_;
  WebViewHost* webviews_;
  const CommandRouter* router_;
};

}  // namespace talvenor::bridge
