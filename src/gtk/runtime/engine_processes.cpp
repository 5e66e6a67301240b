#include "gtk/runtime/engine_processes.hpp"

#include <glib.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace talvenor::gtk {
namespace {

// A web process younger than this may still be starting up.
constexpr std::chrono::seconds settled_age{2};

struct ProcessStat {
  pid_t parent;
  char state;
  unsigned long long started;  // clock ticks after boot
};

// "pid (command) state ppid ...": the command may hold spaces and parentheses.
std::optional<ProcessStat> read_stat(const std::filesystem::path& folder) {
  std::ifstream stat(folder / "stat");
  std::string line;
  if (!std::getline(stat, line)) return std::nullopt;
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 4 >= line.size()) return std::nullopt;
  // After the state, the parent is the first field and the start time the 19th.
  std::istringstream fields(line.substr(close + 4));
  pid_t parent = 0;
  unsigned long long started = 0;
  fields >> parent;
  std::string skipped;
  for (int field = 0; field < 17; ++field) fields >> skipped;
  fields >> started;
  if (!fields) return std::nullopt;
  return ProcessStat{parent, line[close + 2], started};
}

EngineProcessKind kind_of(const std::filesystem::path& folder) {
  std::error_code error;
  const std::string program = std::filesystem::read_symlink(folder / "exe", error).filename().string();
  if (program == "WebKitWebProcess") return EngineProcessKind::web;
  if (program == "WebKitNetworkProcess") return EngineProcessKind::network;
  return EngineProcessKind::other;
}

// How long the machine has been up, on the clock of the processes' start times.
std::chrono::duration<double> since_boot() {
  std::ifstream uptime("/proc/uptime");
  double seconds = 0;
  uptime >> seconds;
  return std::chrono::duration<double>(seconds);
}

}  // namespace

std::vector<EngineProcess> engine_processes() {
  const auto now = since_boot();
  const double ticks_per_second = static_cast<double>(sysconf(_SC_CLK_TCK));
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
      found.push_back({
          .pid = pid,
          .kind = kind_of("/proc/" + std::to_string(pid)),
          .age = now - std::chrono::duration<double>(static_cast<double>(stat.started) / ticks_per_second),
      });
    }
  }
  return found;
}

void wait_for_engine_processes(std::chrono::milliseconds limit, std::chrono::milliseconds web_grace) {
  const auto start = std::chrono::steady_clock::now();
  // The web processes up when the wait began. A young one may still be
  // starting, and the engine cannot lose a process it is still setting up:
  // it is left alone.
  std::set<pid_t> web;
  for (const auto& process : engine_processes()) {
    if (process.kind == EngineProcessKind::web && process.age >= settled_age) web.insert(process.pid);
  }
  for (;;) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    const auto left = engine_processes();
    const auto waited = std::chrono::steady_clock::now() - start;
    if (left.empty() || waited >= limit) return;
    if (waited >= web_grace) {
      for (const auto& process : left) {
        if (web.erase(process.pid) > 0) kill(process.pid, SIGKILL);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace talvenor::gtk
