#include "gtk/runtime/engine_processes.hpp"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace talvenor::gtk {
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
  // After the state, the parent is the first field.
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
  if (program == "bwrap") return EngineProcessKind::sandbox_wrapper;
  return EngineProcessKind::other;
}

}  // namespace

std::vector<EngineProcess> engine_processes() {
  // Every process's parent, then a walk down from this one.
  std::multimap<pid_t, std::pair<pid_t, ProcessStat>> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    pid_t pid = 0;
    if (std::from_chars(name.data(), name.data() + name.size(), pid).ec != std::errc{}) continue;
    if (const auto stat = read_stat(entry.path())) children.emplace(stat->parent, std::pair{pid, *stat});
  }
  std::vector<EngineProcess> found;
  std::vector<pid_t> parents{getpid()};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      const auto& [pid, stat] = it->second;
      parents.push_back(pid);
      // A zombie only waits to be reaped.
      if (stat.state == 'Z' || stat.state == 'X') continue;
      found.push_back({.pid = pid, .kind = kind_of("/proc/" + std::to_string(pid))});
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
    if (left.empty()) return;
    const auto waited = std::chrono::steady_clock::now() - start;
    const bool writing = std::ranges::any_of(
        left, [](const EngineProcess& process) { return process.kind == EngineProcessKind::network; });
    if (waited >= limit || (!writing && waited >= web_grace)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // What is left holds nothing to write. The loop is not turned again: the
  // engine aborts when it sees a web process it is still starting end, and
  // from here on it sees nothing.
  for (const auto& process : engine_processes()) {
    if (process.kind == EngineProcessKind::web) kill(process.pid, SIGKILL);
  }
  // Their sandbox wrappers end with them.
  const auto wrappers_limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  while (std::chrono::steady_clock::now() < wrappers_limit &&
         std::ranges::any_of(engine_processes(), [](const EngineProcess& process) {
           return process.kind == EngineProcessKind::web ||
                  process.kind == EngineProcessKind::sandbox_wrapper;
         })) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace talvenor::gtk
