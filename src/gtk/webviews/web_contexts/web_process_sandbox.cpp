#include "gtk/webviews/web_contexts/web_process_sandbox.hpp"

#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"

namespace talvenor::gtk {
namespace {

// The engine runs bubblewrap from this path, compiled into it: PATH plays no part.
constexpr const char* engine_bubblewrap = "/usr/bin/bwrap";
// The engine's own switch: set to anything but "0", it keeps the sandbox off
// whatever the program asks.
constexpr const char* engine_opt_out = "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS";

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

// The engine binds folders under the user's data and configuration folders
// (fonts, settings); bubblewrap gives up on one under a file, and the engine
// aborts. Empty when both are folders or absent.
std::string unbindable_user_folder() {
  const std::pair<const char*, const char*> folders[] = {{"data", g_get_user_data_dir()},
                                                         {"configuration", g_get_user_config_dir()}};
  for (const auto& [name, path] : folders) {
    struct stat status {};
    const bool found = ::stat(path, &status) == 0;
    if ((found && !S_ISDIR(status.st_mode)) || (!found && errno == ENOTDIR)) {
      return std::string("the user's ") + name + " folder is not a folder (" + path + ")";
    }
  }
  return {};
}

// Why bubblewrap failed, from what it said.
std::string bubblewrap_refusal(const char* said) {
  std::string words = said ? said : "";
  if (const auto end = words.find('\n'); end != std::string::npos) words.resize(end);
  if (words.empty()) words = "it failed without a word";
  const std::string reason = user_namespaces_refusal();
  if (reason.empty()) return "bubblewrap cannot run here (" + words + ")";
  return reason + " (" + words + ")";
}

}  // namespace

WebProcessSandbox::WebProcessSandbox() {
  if (const char* opt_out = std::getenv(engine_opt_out); opt_out && std::strcmp(opt_out, "0") != 0) {
    refusal_ = std::string(engine_opt_out) + " is set";
    settled_ = true;
    return;
  }
  if (std::string unbindable = unbindable_user_folder(); !unbindable.empty()) {
    refusal_ = std::move(unbindable);
    settled_ = true;
    return;
  }
  if (g_access(engine_bubblewrap, X_OK) != 0) {
    refusal_ = std::string("bubblewrap is not installed (") + engine_bubblewrap + ")";
    settled_ = true;
    return;
  }
  // New namespaces of every kind, as the engine makes for each web process.
  GErrorPtr error;
  trial_ = GObjectPtr<GSubprocess>::adopt(g_subprocess_new(
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_SILENCE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
      out(error), engine_bubblewrap, "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "--proc",
      "/proc", "--dev", "/dev", "true", nullptr));
  if (!trial_) {
    refusal_ = std::string("bubblewrap cannot be started: ") + error->message;
    settled_ = true;
  }
}

void WebProcessSandbox::settle() {
  settled_ = true;
  GObjectPtr<GSubprocess> trial = std::move(trial_);
  GCharPtr said;
  GErrorPtr error;
  const gboolean ended =
      g_subprocess_communicate_utf8(trial.get(), nullptr, nullptr, nullptr, out(said), out(error));
  if (!ended) {
    refusal_ = std::string("bubblewrap's try could not be read: ") + error->message;
  } else if (!g_subprocess_get_successful(trial.get())) {
    refusal_ = bubblewrap_refusal(said ? g_strstrip(said.get()) : nullptr);
  }
}

void WebProcessSandbox::apply(WebKitWebContext* context) {
  if (!settled_) settle();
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

}  // namespace talvenor::gtk
