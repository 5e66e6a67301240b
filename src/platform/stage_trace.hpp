#pragma once

#include <cstdint>
#include <string_view>

namespace talvenor::platform::stage_trace {

// The stages of one page call's road, for the bridge benchmark's account of
// where a call's time goes. Only a build configured with TALVENOR_STAGE_TRACE
// (the bench preset) records them; everywhere else a mark is a call to an
// empty function. The switch compiles one file, so turning it on for a
// measurement rebuilds nothing else.
enum class Stage : std::uint8_t {
  scheme_arrived,  // the engine hands a scheme request to the shell (main thread)
  request_read,    // its method, headers and body have been read (main)
  routing,         // the router has the parsed call; the note is its command (main)
  routed,          // the router is done: the call is with its family, or answered (main)
  task_started,    // a command thread begins a task
  reply_given,     // a reply sink delivers its one reply (any thread)
  queue_pushed,    // a task is posted to the main-thread queue (any thread)
  queue_drained,   // the main-thread queue begins a drain (main)
  finish_begun,    // a scheme response is built for the engine (main)
  finish_done,     // the engine's finish call has returned (main)
};

// Writes the stage, the monotonic clock in nanoseconds, a small number for
// the calling thread and the first bytes of the note into a ring kept in
// memory. At exit the ring is written, one line per mark, to the file named
// by the environment variable TALVENOR_STAGE_TRACE_FILE, if it is set.
void mark(Stage stage, std::string_view note = {}) noexcept;

}  // namespace talvenor::platform::stage_trace
