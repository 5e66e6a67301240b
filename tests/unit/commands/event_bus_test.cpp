// Threaded: the ThreadSanitizer build runs these tests too.
#include "commands/events/event_bus.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <mutex>
#include <thread>
#include <vector>

#include "support/fake_webview_host.hpp"

namespace talvenor::commands {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr platform::WebViewId main_view = 1;
constexpr platform::WebViewId side_view = 2;

// Builds the exact script expected in a page for one emission. The payload goes in as JSON text
// without quotes of its own, and ids is what stands between the brackets: delivery("a", "null",
// "0,3") passes payload null and the list [0,3]. An empty ids gives an empty list.
std::string delivery(std::string_view event, std::string_view payload, std::string_view ids) {
  return "(function () {\n  const deliver = window['__internal_unstable_listeners_function_id__'];\n"
         "  if (deliver) deliver({ event: '" +
         std::string(event) + "', payload: " + std::string(payload) + " }, [" + std::string(ids) +
         "]);\n})();\n";
}

// Two pages over one fake host that records scripts. The bus is built from webviews and so must be
// declared after it.
struct Bus {
  Bus() {
    webviews.add("main", main_view, "main");
    webviews.add("side", side_view, "main");
  }
  // Looks up the view's id by its label and registers for document 1 with handler id 77, numbers
  // that a test below finds again in the recorded script. A refused listen throws here, so tests
  // that expect an error call bus.listen themselves.
  ListenerId listen(std::string_view webview, std::string_view event, const EmitTarget& target) {
    const auto id = webviews.find_webview(webview).value();
    return bus.listen(webview, id, 1, event, target, 77).value();
  }
  testing::FakeWebViewHost webviews;
  EventBus bus{webviews};
};

TEST(EventBus, ListenerIdsStartAtZeroAndAreNeverReused) {
  Bus b;
  EXPECT_EQ(b.listen("main", "a", EmitTarget::any()), 0u);
  EXPECT_EQ(b.listen("main", "a", EmitTarget::any()), 1u);
  // Frees id 1. If ids were reused it would be handed out again; instead the next successful
  // listen gets 3.
  b.bus.unlisten("main", "a", 1);
  b.webviews.fail_evaluation("runtime error: the event loop is not running");
  EXPECT_EQ(b.bus.listen("main", main_view, 1, "a", EmitTarget::any(), 5).error(),
            "runtime error: the event loop is not running");
  b.webviews.fail_evaluation(std::nullopt);
  // The failed listen used id 2 and registered nothing.
  EXPECT_EQ(b.listen("main", "a", EmitTarget::any()), 3u);
  // Listening writes a script into the page too, so the record is emptied before an emission is
  // examined.
  b.webviews.clear_scripts();
  ASSERT_TRUE(b.bus.emit("a", nullptr));
  EXPECT_THAT(b.webviews.scripts_for(main_view), ElementsAre(delivery("a", "null", "0,3")));
}

TEST(EventBus, ListenWritesTheListenerIntoTheCallingPage) {
  Bus b;
  b.listen("side", "größe", EmitTarget::window("main"));
  const auto scripts = b.webviews.scripts();
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_EQ(scripts[0].webview, side_view);
  EXPECT_EQ(scripts[0].document, 1u) << "the calling document's, and no other";
  EXPECT_THAT(scripts[0].text,
              ::testing::HasSubstr("const tableName = '__internal_unstable_listeners_object_id__';"));
  EXPECT_THAT(scripts[0].text, ::testing::HasSubstr("const event = \"größe\";"));
  EXPECT_THAT(scripts[0].text,
              ::testing::HasSubstr("const entry = { target: {\"kind\":\"Window\",\"label\":\"main\"}, "
                                   "handlerId: 77 };"));
  // The page keeps the entry under the listener's id, 0 for the first one of this bus. Deliveries
  // later name listeners by the same number.
  EXPECT_THAT(scripts[0].text,
              ::testing::HasSubstr("Object.defineProperty(table[event], '0', { value: entry"));
}

TEST(EventBus, EmitDeliversToEveryPageThatListensWithThePayloadVerbatim) {
  Bus b;
  b.listen("main", "e", EmitTarget::app());
  b.listen("side", "e", EmitTarget::webview("side"));
  b.listen("side", "other", EmitTarget::any());
  b.webviews.clear_scripts();
  // A plain emit has no target to filter by, so the App and the Webview listener are both reached,
  // while the listener of the other event, id 2, appears in neither list. The apostrophe in x'y
  // needs no escape because the payload does not stand inside a JavaScript string.
  ASSERT_TRUE(b.bus.emit("e", {{"a", 1.5}, {"s", "x'y"}}));
  EXPECT_THAT(b.webviews.scripts_for(main_view), ElementsAre(delivery("e", R"({"a":1.5,"s":"x'y"})", "0")));
  EXPECT_THAT(b.webviews.scripts_for(side_view), ElementsAre(delivery("e", R"({"a":1.5,"s":"x'y"})", "1")));
}

TEST(EventBus, EmitToFiltersByTargetAndStillCallsPagesWhereNoneMatched) {
  Bus b;
  b.listen("main", "e", EmitTarget::any());                // 0
  b.listen("main", "e", EmitTarget::any_label("main"));    // 1
  b.listen("main", "e", EmitTarget::window("main"));       // 2
  b.listen("main", "e", EmitTarget::webview("main"));      // 3
  b.listen("main", "e", EmitTarget::app());                // 4
  b.listen("side", "e", EmitTarget::webview_window("x"));  // 5
  b.webviews.clear_scripts();
  ASSERT_TRUE(b.bus.emit_to(EmitTarget::window("main"), "e", nullptr));
  EXPECT_THAT(b.webviews.scripts_for(main_view), ElementsAre(delivery("e", "null", "0,1,2")));
  // The page has a listener for e, but with a label that does not match, so it is called with an
  // empty list.
  EXPECT_THAT(b.webviews.scripts_for(side_view), ElementsAre(delivery("e", "null", "")));
  b.webviews.clear_scripts();
  // AnyLabel reaches further than Window: listener 3, registered as a web view, joins in, while 4,
  // which listens as App, stays out.
  ASSERT_TRUE(b.bus.emit_to(EmitTarget::any_label("main"), "e", nullptr));
  EXPECT_THAT(b.webviews.scripts_for(main_view), ElementsAre(delivery("e", "null", "0,1,2,3")));
}

TEST(EventBus, UnlistenAndDroppedWebViewsStopDeliveries) {
  Bus b;
  const auto first = b.listen("main", "e", EmitTarget::any());
  b.listen("side", "e", EmitTarget::any());
  b.bus.unlisten("main", "e", 999);    // no such id: nothing happens
  b.bus.unlisten("side", "e", first);  // another view's id: nothing happens
  b.webviews.clear_scripts();
  ASSERT_TRUE(b.bus.emit("e", nullptr));
  // Both listeners survived the two calls above, so there is one script for each page.
  EXPECT_EQ(b.webviews.scripts().size(), 2u);
  b.bus.unlisten("main", "e", first);
  b.bus.drop_page_listeners("side");
  b.webviews.clear_scripts();
  ASSERT_TRUE(b.bus.emit("e", nullptr));
  // No page listens to e any longer, so not even a call with an empty list is made.
  EXPECT_THAT(b.webviews.scripts(), IsEmpty());
}

TEST(EventBus, AFailedHandOverStopsTheEmission) {
  Bus b;
  b.listen("main", "e", EmitTarget::any());
  // Set after listen, which hands a script to the page as well and would fail in the same way.
  b.webviews.fail_evaluation("runtime error: gone");
  EXPECT_EQ(b.bus.emit("e", nullptr).error(), "runtime error: gone");
  // The host is still failing, yet the error is about the name: the name is checked before a
  // script is handed over.
  EXPECT_EQ(b.bus.emit("bad name", nullptr).error(),
            "only alphanumeric, '-', '/', ':', '_' permitted for event names: bad name");
}

TEST(EventBus, PageListenerQueryForTheClosePreventRule) {
  Bus b;
  b.listen("side", "varlo://close-requested", EmitTarget::any());
  const auto own = [](const EmitTarget& t) {
    return t.kind == EmitTarget::Kind::window && t.label == "main";
  };
  // The predicate sees the target a listener registered with. The one listener so far is Any,
  // which the predicate turns down because it names no window, even though an emission to window
  // main would reach it.
  EXPECT_FALSE(b.bus.has_page_listener("varlo://close-requested", own));
  b.listen("side", "varlo://close-requested", EmitTarget::window("main"));
  EXPECT_TRUE(b.bus.has_page_listener("varlo://close-requested", own));
  EXPECT_FALSE(b.bus.has_page_listener("varlo://destroyed", own));
}

TEST(EventBus, NativeHandlersHearTheirTargetsAndAreDroppedByTarget) {
  Bus b;
  std::vector<std::string> heard;
  const auto record = [&](std::string tag) {
    return [&heard, tag](ListenerId id, std::string_view payload) {
      heard.push_back(tag + "#" + std::to_string(id) + " " + std::string(payload));
    };
  };
  b.bus.listen_native("e", EmitTarget::window("main"), record("window"));
  b.bus.listen_native("e", EmitTarget::app(), record("app"));
  b.bus.listen_native("e", EmitTarget::any(), record("any"));
  ASSERT_TRUE(b.bus.emit_to(EmitTarget::window("main"), "e", 7));
  // Native handlers are numbered in order of registration, so window is 0, app 1 and any 2. The
  // app handler stays silent for a window target. The payload arrives as JSON text: 7 stays 7, and
  // the string emitted further down keeps its quotes.
  EXPECT_THAT(heard, ElementsAre("window#0 7", "any#2 7"));
  heard.clear();
  // Handler 0 goes by its target and handler 2 by its id, which leaves app alone to hear the next
  // emission.
  b.bus.drop_native_handlers(EmitTarget::window("main"));
  b.bus.unlisten_native("e", 2);
  ASSERT_TRUE(b.bus.emit("e", "x"));
  EXPECT_THAT(heard, ElementsAre("app#1 \"x\""));
}

// A handler that emits, registers or removes finds the table busy: what it
// asked for waits and runs, in arrival order, once the handlers are done.
TEST(EventBus, WorkAskedForFromInsideAHandlerRunsAfterItInArrivalOrder) {
  Bus b;
  std::vector<std::string> heard;
  b.bus.listen_native("second", EmitTarget::any(), [&](ListenerId, std::string_view payload) {
    heard.push_back("second " + std::string(payload));
  });
  b.bus.listen_native("first", EmitTarget::any(), [&](ListenerId, std::string_view) {
    heard.push_back("first begins");
    ASSERT_TRUE(b.bus.emit("second", 1));
    b.bus.listen_native("second", EmitTarget::any(), [&](ListenerId, std::string_view payload) {
      heard.push_back("late " + std::string(payload));
    });
    ASSERT_TRUE(b.bus.emit("second", 2));
    heard.push_back("first ends");
  });
  ASSERT_TRUE(b.bus.emit("first", nullptr));
  // Three requests wait while the first handler runs: emit 1, register late, emit 2. Run in that
  // order, late is in place for the second emission but not for the first, so it hears 2 and not
  // 1.
  EXPECT_THAT(heard, ElementsAre("first begins", "first ends", "second 1", "second 2", "late 2"));
}

// Many threads emitting, registering and dropping at once, with a handler
// that emits from inside itself: every emission reaches its handlers exactly
// once, including those that met a busy table and had to wait.
TEST(EventBus, EmissionsFromManyThreadsAreNeitherLostNorRepeated) {
  constexpr int threads = 6;
  constexpr int emissions = 300;
  Bus b;
  std::atomic<int> outer = 0;
  std::atomic<int> inner = 0;
  b.bus.listen_native("inner", EmitTarget::any(), [&](ListenerId, std::string_view) { ++inner; });
  // Window main is reached both by plain emit and by the targeted emit_to, the two ways the
  // workers send outer.
  b.bus.listen_native("outer", EmitTarget::window("main"), [&](ListenerId, std::string_view payload) {
    ++outer;
    ASSERT_TRUE(b.bus.emit("inner", payload));
  });
  // Counts the emitting threads, the extra worker below and this thread, which makes 8. A higher
  // count would leave them all waiting at the start.
  std::barrier start(threads + 2);
  std::vector<std::jthread> workers;
  for (int t = 0; t < threads; ++t) {
    // t is captured by value because the loop goes on changing it while the workers run; even
    // numbers use emit, odd ones emit_to.
    workers.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < emissions; ++i) {
        ASSERT_TRUE(t % 2 == 0 ? b.bus.emit("outer", i)
                               : b.bus.emit_to(EmitTarget::window("main"), "outer", i));
      }
    });
  }
  // Alongside: page listeners come and go, and handlers of other targets are
  // registered and dropped, all through the same table and queue.
  workers.emplace_back([&] {
    start.arrive_and_wait();
    for (int i = 0; i < emissions; ++i) {
      const auto id = b.listen(i % 2 == 0 ? "main" : "side", "outer", EmitTarget::any());
      // Plain emissions may reach this handler while it is registered. Its body is empty, so the
      // totals checked below do not depend on timing.
      b.bus.listen_native("outer", EmitTarget::app(), [](ListenerId, std::string_view) {});
      b.bus.unlisten(i % 2 == 0 ? "main" : "side", "outer", id);
      b.bus.drop_native_handlers(EmitTarget::app());
      if (i % 50 == 0) b.bus.drop_page_listeners("side");
    }
  });
  start.arrive_and_wait();
  // Destroying a jthread joins it, so the emitters have finished before the counters are read.
  workers.clear();
  // Six threads with 300 emissions make 1800 calls of outer. Each of these emits inner once, so
  // inner must come to 1800 too.
  EXPECT_EQ(outer.load(), threads * emissions);
  EXPECT_EQ(inner.load(), threads * emissions);
}

// What a handler asks for arrives before anything asked for after the handler
// returned, even from another thread racing the one that drains it.
TEST(EventBus, WorkQueuedByAHandlerRunsBeforeLaterWorkFromOtherThreads) {
  // One round may come out right by luck of timing, so the race is run a hundred times, with a new
  // bus for each.
  for (int round = 0; round < 100; ++round) {
    Bus b;
    // The handlers may run on this thread or on the other one, depending on which of them drains
    // the queue, so the list needs a lock.
    std::mutex order_mutex;
    std::vector<std::string> order;
    const auto record = [&](std::string name) {
      return [&, name](ListenerId, std::string_view) {
        const std::scoped_lock lock(order_mutex);
        order.push_back(name);
      };
    };
    std::atomic<bool> queued = false;
    b.bus.listen_native("queued", EmitTarget::any(), record("queued"));
    b.bus.listen_native("later", EmitTarget::any(), record("later"));
    b.bus.listen_native("first", EmitTarget::any(), [&](ListenerId, std::string_view) {
      ASSERT_TRUE(b.bus.emit("queued", nullptr));
      // Set once the inner emit has returned, so the request for queued is already in place when
      // the other thread asks for later. The first handler may still be running at that moment,
      // which is the race under test.
      queued = true;
    });
    std::jthread other([&] {
      while (!queued) std::this_thread::yield();
      ASSERT_TRUE(b.bus.emit("later", nullptr));
    });
    ASSERT_TRUE(b.bus.emit("first", nullptr));
    // Both emit calls have returned after this, so the order is complete when it is read.
    other.join();
    const std::scoped_lock lock(order_mutex);
    ASSERT_THAT(order, ElementsAre("queued", "later")) << "round " << round;
  }
}

}  // namespace
}  // namespace talvenor::commands
