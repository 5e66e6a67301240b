#include "platform/stage_trace.hpp"

#ifndef TALVENOR_STAGE_TRACE

namespace talvenor::platform::stage_trace {
void mark(Stage, std::string_view) noexcept {}
}  // namespace talvenor::platform::stage_trace

#else

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace talvenor::platform::stage_trace {
namespace {

constexpr std::array<std::string_view, 10> stage_names = {
    "scheme_arrived", "request_read", "routing",       "routed",       "task_started",
    "reply_given",    "queue_pushed", "queue_drained", "finish_begun", "finish_done",
};

struct Entry {
  std::uint64_t nanoseconds;
  std::uint32_t thread;
  Stage stage;
  std::array<char, 19> note;  // not terminated when full
};

// Enough for a whole benchmark run; older marks are overwritten past that.
constexpr std::size_t capacity = std::size_t{1} << 21;

struct Ring {
  std::array<Entry, capacity> entries;
  std::atomic<std::uint64_t> next{0};
};

void dump();

// Never destroyed, so that a mark made while the program ends is harmless.
Ring& ring() {
  static Ring* const made = [] {
    // Zeroed here, at the first mark, so that marks later never wait on the
    // kernel for a fresh page of the ring.
    auto* ring = new Ring{};
    std::atexit(dump);
    return ring;
  }();
  return *made;
}

std::uint32_t thread_number() {
  static std::atomic<std::uint32_t> threads{0};
  thread_local const std::uint32_t number = threads.fetch_add(1, std::memory_order_relaxed);
  return number;
}

void dump() {
  const char* path = std::getenv("TALVENOR_STAGE_TRACE_FILE");
  if (path == nullptr || *path == '\0') return;
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr) return;
  const Ring& r = ring();
  const std::uint64_t end = r.next.load(std::memory_order_acquire);
  const std::uint64_t begin = end > capacity ? end - capacity : 0;
  for (std::uint64_t i = begin; i < end; ++i) {
    const Entry& e = r.entries[i % capacity];
    const auto length = std::find(e.note.begin(), e.note.end(), '\0') - e.note.begin();
    std::fprintf(file, "%llu %u %s %.*s\n", static_cast<unsigned long long>(e.nanoseconds), e.thread,
                 stage_names.at(static_cast<std::size_t>(e.stage)).data(), static_cast<int>(length),
                 e.note.data());
  }
  std::fclose(file);
}

}  // namespace

void mark(Stage stage, std::string_view note) noexcept {
  Ring& r = ring();
  Entry& e = r.entries[r.next.fetch_add(1, std::memory_order_relaxed) % capacity];
  e.nanoseconds = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                 std::chrono::steady_clock::now().time_since_epoch())
                                                 .count());
  e.thread = thread_number();
  e.stage = stage;
  e.note.fill('\0');
  std::copy_n(note.begin(), std::min(note.size(), e.note.size()), e.note.begin());
}

}  // namespace talvenor::platform::stage_trace

#endif
