#include "gtk/engine_processes.hpp"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace talvenor::platform::gtk {
namespace {

struct ProcessStat {
  pid_t parent;
  char state;
};

// "pid (command) state ppid ...": the command may hold spaces and parentheses.
std::optional<ProcessStat> read_stat(const std::filesystem::path& folder) {
  std::ifstream stat(folder / "stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 4 >= line.size()) return std::nullopt;
  pid_t parent = 0;
  if (std::from_chars(line.data() + close + 4, line.data() + line.size(), parent).ec != std::errc{}) {
    return std::nullopt;
  }
  return ProcessStat{parent, line[close + 2]};
}

EngineProcessKind kind_of(const std::filesystem::path& folder) {
  std::error_code error;
  const std::string program = std::filesystem::read_symlink(folder / "exe", error).filename().string();
  if (program == "WebKitWebProcess") return EngineProcessKind::web;
  if (program == "WebKitNetworkProcess") return EngineProcessKind::network;
  return EngineProcessKind::other;
}

}  // namespace

std::vector<EngineProcess> engine_processes() {
  // Every process's parent, then a walk down from this one.
  std::multimap<pid_t, std::pair<pid_t, char>> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    pid_t pid = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{}) continue;
    if (const auto stat = read_stat(entry.path())) children.emplace(stat->parent, std::pair{pid, stat->state});
  }
  std::vector<EngineProcess> found;
  std::vector<pid_t> parents{getpid()};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      const auto [pid, state] = it->second;
      parents.push_back(pid);
      // A zombie only waits to be reaped.
      if (state == 'Z' || state == 'X') continue;
      found.push_back({pid, kind_of("/proc/" + std::to_string(pid))});
    }
  }
  return found;
}

void wait_for_engine_processes(std::chrono::milliseconds limit, std::chrono::milliseconds web_grace) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    const auto left = engine_processes();
    const auto waited = std::chrono::steady_clock::now() - start;
    if (left.empty() || waited >= limit) return;
    if (waited >= web_grace) {
      for (const auto& process : left) {
        if (process.kind == EngineProcessKind::web) kill(process.pid, SIGKILL);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace talvenor::platform::gtk
