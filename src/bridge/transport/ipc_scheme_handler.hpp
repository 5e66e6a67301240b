#pragma once

#include <string>

#include "bridge/routing/command_router.hpp"
#include "bridge/routing/webview_host.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::bridge {

// Answers the "ipc" scheme of one web view: the primary call transport.
// Copyable, so it can be installed directly as a platform::SchemeHandler; the
// host and router must outlive every copy.
class IpcSchemeHandler {
 public:
  IpcSchemeHandler(std::string webview_label, const WebViewHost& webviews, const CommandRouter& router);

  void operator()(platform::SchemeRequest request, platform::SchemeResponder respond) const;

 private:
  std::string webview_label_;
  const WebViewHost* webviews_;
  const CommandRouter* router_;
};

}  // namespace talvenor::bridge
