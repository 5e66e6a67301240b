#pragma once

#include <chrono>

namespace talvenor::gtk {

// The web engine's helper processes outlive the views they served for a
// moment: on their way out they write what pages stored. Until they are gone
// the profile is still in use, so the program waits for them (turning the
// loop, which reaps them) for at most `limit` before it lets the profile go.
void wait_for_engine_processes(std::chrono::milliseconds limit);

}  // namespace talvenor::gtk
