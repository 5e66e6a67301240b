// Threaded: the ThreadSanitizer build runs these tests too.
// Calls arriving from many threads at once, run on the command threads, their
// replies handed to the main thread's queue, some dropped for a wrong key and
// channels streaming meanwhile, the way a busy page drives the bridge.
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bridge/routing/task_pool.hpp"
#include "bridge_rig.hpp"
#include "platform/task_queue.hpp"

namespace talvenor::bridge {
namespace {

// A stand-in for the main thread: runs whatever is posted, whenever woken.
class MainThread {
 public:
  MainThread()
      : queue_([this] {
          {
            const std::scoped_lock lock(mutex_);
            woken_ = true;
          }
          wake_.notify_one();
        }),
        thread_([this](const std::stop_token& stop) { run(stop); }) {}
  ~MainThread() {
    thread_.request_stop();
    wake_.notify_one();
  }
  MainThread(const MainThread&) = delete;
  MainThread& operator=(const MainThread&) = delete;

  platform::TaskQueue& queue() { return queue_; }

 private:
  void run(const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return woken_ || stop.stop_requested(); });
        woken_ = false;
      }
      queue_.drain();
    }
  }

  std::mutex mutex_;  // guards woken_
  std::condition_variable wake_;
  bool woken_ = false;
  platform::TaskQueue queue_;
  std::jthread thread_;
};

TEST(ConcurrentCalls, EveryCallFromManyThreadsGetsItsOwnReplyOnce) {
  constexpr int callers = 4;
  constexpr int per_caller = 400;
  constexpr int wrong_key_every = 7;
  constexpr int stream_every = 50;
  MainThread main_thread;
  std::optional<TaskPool> pool(std::in_place, 4);
  BridgeRig rig(&*pool);

  // Touched only on the main thread: replies per call number.
  std::map<int, std::vector<std::string>> replies;
  std::atomic<int> delivered = 0;
  std::atomic<int> expected = 0;
  std::barrier start(callers);
  std::vector<std::jthread> threads;
  for (int t = 0; t < callers; ++t) {
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < per_caller; ++i) {
        const int n = t * per_caller + i;
        const bool wrong_key = n % wrong_key_every == 0;
        const bool stream = n % stream_every == 1;
        nlohmann::json body = {{"n", n}};
        if (stream) body = {{"channel", "__CHANNEL__:" + std::to_string(n)}, {"count", 3}, {"size", 9000}};
        InvokeMessage message{.command = stream ? "plugin:test|stream" : "plugin:test|echo_task",
                              .callback = static_cast<CallbackId>(n),
                              .error = 0,
                              .origin = url::Url::parse("https://app.talvenor.com/plan").value(),
                              .body = std::move(body),
                              .headers = {},
                              .invoke_key = wrong_key ? "wrong" : std::string(rig_key)};
        if (!wrong_key) ++expected;
        // The reply crosses to the main thread, as a transport's does.
        rig.router->dispatch(
            "main", std::move(message), ReplySink([&, n](InvokeReply reply) {
              main_thread.queue().push([&, n, reply = std::make_shared<InvokeReply>(std::move(reply))] {
                replies[n].push_back(reply->ok() ? reply->body().json_text() : "failed");
                ++delivered;
              });
            }));
        // Meanwhile the page fetches what the channels stored.
        if (stream) (void)rig.payloads.take("main", 1, static_cast<std::uint32_t>(n % 16));
      }
    });
  }
  threads.clear();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (delivered < expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Read on the main thread, after everything posted before has run.
  std::promise<void> read;
  main_thread.queue().push([&] {
    int wrong_keys = 0;
    for (int n = 0; n < callers * per_caller; ++n) {
      const auto found = replies.find(n);
      if (n % wrong_key_every == 0) {
        ++wrong_keys;
        EXPECT_EQ(found, replies.end()) << "a call with the wrong key was answered: " << n;
        continue;
      }
      ASSERT_NE(found, replies.end()) << "call " << n << " got no reply";
      const std::string want = n % stream_every == 1 ? "null" : "{\"n\":" + std::to_string(n) + "}";
      EXPECT_EQ(found->second, std::vector<std::string>{want}) << "call " << n;
    }
    const std::scoped_lock lock(rig.log_mutex);
    EXPECT_EQ(rig.log.size(), static_cast<std::size_t>(wrong_keys));
    read.set_value();
  });
  read.get_future().wait();
  EXPECT_EQ(delivered.load(), expected.load());
  pool.reset();  // the command threads end before the rig they use
}

}  // namespace
}  // namespace talvenor::bridge
