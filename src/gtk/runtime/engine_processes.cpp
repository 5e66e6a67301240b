#include "gtk/runtime/engine_processes.hpp"

#include <glib.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace talvenor::gtk {
namespace {

// Whether a process of ours other than a zombie is still alive. The engine
// starts its processes itself, so they are found by parent, not by name.
bool live_child_present() {
  const pid_t self = getpid();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.front() < '0' || name.front() > '9') continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // "pid (command) state ppid ...": the command may hold spaces and parentheses.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 4 >= line.size()) continue;
    const char state = line[close + 2];
    const char* first = line.data() + close + 4;
    const char* last = line.data() + line.size();
    pid_t parent = 0;
    if (std::from_chars(first, last, parent).ec != std::errc{}) continue;
    if (parent == self && state != 'Z' && state != 'X') return true;
  }
  return false;
}

}  // namespace

void wait_for_engine_processes(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (live_child_present() && std::chrono::steady_clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace talvenor::gtk
