#include "gtk/web_process_sandbox.hpp"

#include <glib/gstdio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

#include "gtk/gobject_ptr.hpp"

namespace talvenor::platform::gtk {
namespace {

// The engine runs bubblewrap from this path, compiled into it: PATH plays no part.
constexpr const char* engine_bubblewrap = "/usr/bin/bwrap";
// The engine's own switch: set to anything but "0", it keeps the sandbox off
// whatever the program asks.
constexpr const char* engine_opt_out = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

struct GErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};

std::string first_line(const char* path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

// The kernel's switches that keep a user other than root from making user
// namespaces, in words; empty when none does. Root's bubblewrap needs none.
std::string user_namespaces_refusal() {
  if (::geteuid() == 0) return {};
  // Debian's own switch, in kernels that have it.
  if (first_line("/proc/sys/kernel/unprivileged_userns_clone") == "0") {
    return "unprivileged user namespaces are turned off (kernel.unprivileged_userns_clone is 0)";
  }
  if (first_line("/proc/sys/user/max_user_namespaces") == "0") {
    return "this user may create no user namespaces (user.max_user_namespaces is 0)";
  }
  return {};
}

// Starts bubblewrap once in new namespaces of every kind, as the engine will
// for each web process, and returns why it failed (nothing when it ran).
std::optional<std::string> bubblewrap_refusal() {
  if (g_access(engine_bubblewrap, X_OK) != 0) {
    return std::string("bubblewrap is not installed (") + engine_bubblewrap + ")";
  }
  const char* argv[] = {engine_bubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/",
                        "--proc", "/proc", "--dev", "/dev", "true", nullptr};
  gchar* said = nullptr;
  GError* spawn_error = nullptr;
  gint status = 0;
  const gboolean spawned = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                                        nullptr, nullptr, nullptr, &said, &status, &spawn_error);
  std::unique_ptr<gchar, GFreeDeleter> said_owner(said);
  std::unique_ptr<GError, GErrorDeleter> error_owner(spawn_error);
  if (!spawned) return std::string("bubblewrap cannot be started: ") + spawn_error->message;
  if (g_spawn_check_wait_status(status, nullptr)) return std::nullopt;

  std::string reason = user_namespaces_refusal();
  std::string words = said ? g_strstrip(said) : "";
  if (const auto end = words.find('\n'); end != std::string::npos) words.resize(end);
  if (words.empty()) words = "it failed without a word";
  if (reason.empty()) return "bubblewrap cannot run here (" + words + ")";
  return reason + " (" + words + ")";
}

std::optional<std::string> sandbox_refusal() {
  if (const char* opt_out = std::getenv(engine_opt_out); opt_out && std::strcmp(opt_out, "0") != 0) {
    return std::string(engine_opt_out) + " is set";
  }
  return bubblewrap_refusal();
}

}  // namespace

void WebProcessSandbox::apply(WebKitWebContext* context) {
  if (!tried_) {
    tried_ = true;
    refusal_ = sandbox_refusal();
  }
  if (refusal_) {
    tell(*refusal_);
    return;
  }
  webkit_web_context_set_sandbox_enabled(context, TRUE);
  if (!webkit_web_context_get_sandbox_enabled(context)) tell("the web engine keeps it off");
}

void WebProcessSandbox::tell(const std::string& reason) {
  if (told_) return;
  told_ = true;
  std::fprintf(stderr, "Talvenor: web content is not sandboxed: %s\n", reason.c_str());
  std::fflush(stderr);
}

}  // namespace talvenor::platform::gtk
