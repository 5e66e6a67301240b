#pragma once

#include <cstddef>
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
  // A text with no call's head in it (see read_fallback_head) larger than this
  // is not read: it cannot pass the key check, and reading it would cost the
  // main thread and memory in proportion to whatever size a page chose.
  static constexpr std::size_t headless_record_limit = std::size_t{1} << 20;

  IpcMessageHandler(std::string webview_label, WebViewHost& webviews, const CommandRouter& router);

  void operator()(std::string frame_url, platform::DocumentGeneration document, std::string text) const;

 private:
  // Replies by a script to the callbacks of the document that posted.
  ReplySink reply_sink(platform::WebViewId webview, platform::DocumentGeneration document,
                       CallbackId callback, CallbackId error) const;

  std::string webview_label_;
  WebViewHost* webviews_;
  const CommandRouter* router_;
};

}  // namespace talvenor::bridge
