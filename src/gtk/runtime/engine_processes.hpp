#pragma once

#include <sys/types.h>

#include <chrono>
#include <vector>

namespace talvenor::gtk {

// The web engine's helper processes, by what they run: a web process runs
// under two of the sandbox's wrappers.
enum class EngineProcessKind { web, network, sandbox_wrapper, other };

struct EngineProcess {
  pid_t pid;
  EngineProcessKind kind;
};

// The live processes below this one (children and theirs: a sandbox puts a
// wrapper between the program and a web process), told apart by the program
// file they run, not by their command line, which a wrapper shares.
std::vector<EngineProcess> engine_processes();

// The web engine's helper processes outlive the views they served for a
// moment: on their way out the network process writes what pages stored.
// Until it is gone the profile is still in use, so the program waits for it
// (turning the loop, which reaps the processes) for at most `limit` before it
// lets the profile go. Web processes hold nothing to write, and one stuck in
// a page's script never hears that its view went: once no network process is
// left and `web_grace` has passed, the web processes still there are ended,
// so that no exit waits on a page.
void wait_for_engine_processes(std::chrono::milliseconds limit, std::chrono::milliseconds web_grace);

}  // namespace talvenor::gtk
