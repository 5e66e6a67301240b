#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "gtk/glib/gobject_ptr.hpp"

namespace talvenor::gtk {

// The engine's sandbox for web content: each web process runs under
// bubblewrap in namespaces of its own and sees only what the engine binds in
// (not the user's files). The engine aborts when bubblewrap cannot start,
// so whether it can is tried once, before the first context turns the
// sandbox on; where it cannot, web content runs unsandboxed and standard
// error says so, once, with the reason. Main thread only.
class WebProcessSandbox {
 public:
  // Starts the try, which takes a tenth of a second or more: the program
  // goes on starting meanwhile.
  WebProcessSandbox();

  // For every new context, before its first web view. The first waits for
  // the try's outcome.
  void apply(WebKitWebContext* context);

 private:
  void settle();
  void tell(const std::string& reason);

  // Bubblewrap being tried; none once settled, or when there was no need.
  GObjectPtr<GSubprocess> trial_;
  bool settled_ = false;
  // Why the sandbox cannot run here; empty when it can.
  std::optional<std::string> refusal_;
  bool told_ = false;
};

}  // namespace talvenor::gtk
