#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access/access_authority.hpp"
#include "bridge/routing/family_registry.hpp"
#include "bridge/routing/invocation.hpp"
#include "bridge/routing/webview_host.hpp"
#include "bridge/transport/invoke_message.hpp"
#include "bridge/transport/reply_sink.hpp"

namespace talvenor::bridge {

// Commands without the "plugin:" prefix. Returns false when the name is not
// known; the router then rejects the call. The application defines none.
using ApplicationCommands = std::function<bool(std::string_view command, Invocation& invocation)>;

// Receives one line of diagnostics (no newline).
using DiagnosticLog = std::function<void(std::string_view line)>;

// Checks each call's invoke key and access, then hands it to its family.
class CommandRouter {
 public:
  struct Parts {
    std::string invoke_key;
    const bridge::AccessAuthority& access;
    const FamilyRegistry& families;
    const WebViewHost& webviews;
    ApplicationCommands application_commands = {};  // empty: no application command exists
    DiagnosticLog log = {};                         // empty: standard error
  };
  explicit CommandRouter(Parts parts);

  // What a call that may go on to its family carries there.
  struct Admission {
    platform::WebViewId webview = 0;
    std::string window_label;
    std::vector<CommandGrant> grants;
  };

  // Called on the transport's thread. Every call gets exactly one reply,
  // except one with the wrong invoke key, which gets none.
  void dispatch(std::string_view webview_label, InvokeMessage message, ReplySink sink) const;

  // The checks that need no body, in dispatch's order: the invoke key (a
  // wrong one is logged and the sink dropped unanswered), the web view, the
  // access gate (a refusal answers through the sink). A transport asks this
  // before it reads a call's body into a value, so that a call from a page
  // without the key or the grant costs no more than its head, whatever its
  // size; it then hands the admission to dispatch with the body.
  std::optional<Admission> admit(std::string_view webview_label, const InvokeMessage& message,
                                 ReplySink& sink) const;
  void dispatch(std::string_view webview_label, InvokeMessage message, Admission admission,
                ReplySink sink) const;

 private:
  std::string invoke_key_;
  const bridge::AccessAuthority& access_;
  const FamilyRegistry& families_;
  const WebViewHost& webviews_;
  ApplicationCommands application_commands_;
  DiagnosticLog log_;
};

}  // namespace talvenor::bridge
