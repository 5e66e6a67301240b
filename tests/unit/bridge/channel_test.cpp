// Threaded: the ThreadSanitizer build runs these tests too.
#include "bridge/callbacks/channel.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bridge/callbacks/channel_family.hpp"
#include "support/fake_webview_host.hpp"

namespace talvenor::bridge {
namespace {

constexpr platform::WebViewId main_id = 1;
constexpr platform::WebViewId side_id = 2;

// The web view a payload is stored for is still there.
const auto live = [] { return true; };

// The size counts the two quotes, so it must be at least 2.
std::string json_of_size(std::size_t size) { return "\"" + std::string(size - 2, 'm') + "\""; }

// The script a page gets for a stored message: it fetches the payload and hands the response to
// the channel's callback. Despite its name the header carries the payload id; the channel's own id
// appears only in runCallback.
std::string fetch_script(std::uint32_t payload, CallbackId channel, std::uint64_t index) {
  return "window.__VARLO_INTERNALS__.invoke('plugin:__VARLO_CHANNEL__|fetch', null, { headers: { "
         "'Varlo-Channel-Id': '" +
         std::to_string(payload) + "' } }).then((response) => window.__VARLO_INTERNALS__.runCallback(" +
         std::to_string(channel) + ", { message: response, index: " + std::to_string(index) +
         " })).catch(console.error)";
}

class ChannelTest : public ::testing::Test {
 protected:
  ChannelTest() {
    webviews.add("main", main_id, "main");
    webviews.add("side", side_id, "side");
  }

  // Channels and fetches are of the web view's first document unless said otherwise.
  Channel open(CallbackId id, std::string label = "main", platform::WebViewId webview = main_id,
               DocumentGeneration document = 1) {
    return Channel(ChannelId{id}, std::move(label), webview, document, webviews, payloads);
  }

  // Each call makes a new ChannelFamily over the shared queue, so a payload is found through the
  // queue alone. The invocation's web view id is 0 throughout, which shows that the lookup goes by
  // label and document. The sink writes to a local, so the family has to answer before handle
  // returns.
  std::optional<InvokeReply> fetch(std::optional<std::string> header, std::string label = "main",
                                   DocumentGeneration document = 1) {
    ChannelFamily family(payloads);
    std::optional<InvokeReply> got;
    Invocation invocation{.webview_label = std::move(label),
                          .webview = 0,
                          .document = document,
                          .window_label = "main",
                          .command = "fetch",
                          .body = nlohmann::json(nullptr),
                          .headers = {},
                          .grants = {},
                          .sink = ReplySink([&](InvokeReply r) { got = std::move(r); })};
    // The name is in lower case here, although the page's script spells it Varlo-Channel-Id.
    if (header) invocation.headers.emplace_back("varlo-channel-id", *header);
    EXPECT_TRUE(family.handle("fetch", invocation));
    return got;
  }

  testing::FakeWebViewHost webviews;
  // Channels store into this queue and fetch takes from it. Channels made in a test are gone
  // before the fixture's members, which their closing end marker still needs.
  ChannelPayloadQueue payloads;
};

TEST_F(ChannelTest, InlineThresholds) {
  // JSON goes inline up to 8191 bytes and raw bytes up to 1023; from 8192 and 1024 on a message is
  // stored and the page is sent a fetch script. The index counts every message and the end marker,
  // 0 to 4 here, while payload ids count only the stored ones, 0 and 1.
  const std::string json_inline = json_of_size(8191);
  const std::string json_fetched = json_of_size(8192);
  {
    const Channel channel = open(7);
    ASSERT_TRUE(channel.send(ReplyBody::json(json_inline)));
    ASSERT_TRUE(channel.send(ReplyBody::json(json_fetched)));
    ASSERT_TRUE(channel.send(ReplyBody::raw(std::vector<std::uint8_t>(1023, 1))));
    ASSERT_TRUE(channel.send(ReplyBody::raw(std::vector<std::uint8_t>(1024, 2))));
  }
  std::string raw_array = "[1";
  for (int i = 1; i < 1023; ++i) raw_array += ",1";
  raw_array += "]";
  const std::vector<std::string> expected = {
      "window.__VARLO_INTERNALS__.runCallback(7, { message: " + json_inline + ", index: 0 })",
      fetch_script(0, 7, 1),
      "window.__VARLO_INTERNALS__.runCallback(7, { message: new Uint8Array(" + raw_array +
          ").buffer, index: 2 })",
      fetch_script(1, 7, 3),
      "window.__VARLO_INTERNALS__.runCallback(7, { end: true, index: 4 })",
  };
  EXPECT_EQ(webviews.scripts_for(main_id), expected);

  const auto first = fetch("0");
  ASSERT_TRUE(first && first->ok());
  EXPECT_EQ(first->body(), ReplyBody::json(json_fetched));
  // A leading plus sign is accepted in the header, so "+1" names payload 1. The body comes back as
  // raw bytes, not as JSON.
  const auto second = fetch("+1");
  ASSERT_TRUE(second && second->ok());
  EXPECT_EQ(second->body(), ReplyBody::raw(std::vector<std::uint8_t>(1024, 2)));
}

TEST_F(ChannelTest, CopiesShareTheCounterAndTheLastOneEndsTheStream) {
  std::optional<Channel> copy;
  {
    const Channel channel = open(3);
    copy = channel;
    ASSERT_TRUE(channel.send(ReplyBody::json("1")));
    ASSERT_TRUE(copy->send(ReplyBody::json("2")));
  }
  EXPECT_EQ(webviews.scripts_for(main_id).size(), 2u);  // one copy still holds it
  ASSERT_TRUE(copy->send(ReplyBody::json("3")));
  // Dropping the last copy sends the end marker, which takes the next index from the shared
  // counter: 3 after messages 0 to 2.
  copy.reset();
  const auto scripts = webviews.scripts_for(main_id);
  ASSERT_EQ(scripts.size(), 4u);
  EXPECT_EQ(scripts[2], "window.__VARLO_INTERNALS__.runCallback(3, { message: 3, index: 2 })");
  EXPECT_EQ(scripts[3], "window.__VARLO_INTERNALS__.runCallback(3, { end: true, index: 3 })");
}

TEST_F(ChannelTest, PayloadIdsPerWebView) {
  const std::string big = json_of_size(9000);
  {
    const Channel a = open(1), b = open(2), other = open(3, "side", side_id);
    ASSERT_TRUE(a.send(ReplyBody::json(big)));
    ASSERT_TRUE(b.send(ReplyBody::json(big)));
    ASSERT_TRUE(other.send(ReplyBody::json(big)));
  }
  EXPECT_EQ(webviews.scripts_for(main_id)[0], fetch_script(0, 1, 0));
  EXPECT_EQ(webviews.scripts_for(main_id)[1], fetch_script(1, 2, 0));  // same counter as channel 1
  EXPECT_EQ(webviews.scripts_for(side_id)[0], fetch_script(0, 3, 0));  // its own counter

  EXPECT_TRUE(fetch("1")->ok());
  // Taking a payload removes it, so the same id fails the second time.
  EXPECT_EQ(fetch("1")->failure_value(), "data not found");
  // Only payload 0 was stored for "side"; id 1 existed under "main" alone.
  EXPECT_EQ(fetch("1", "side")->failure_value(), "data not found");
  EXPECT_TRUE(fetch("0", "side")->ok());
}

// A payload is for the document that was sent it: the document that took its
// place in the web view fetches nothing under its id, the same counter's ids
// being easily guessed; its own fetch still finds it.
TEST_F(ChannelTest, StoredMessagesAreForTheDocumentTheyWereSentTo) {
  {
    const Channel first = open(1, "main", main_id, 1), next = open(2, "main", main_id, 2);
    ASSERT_TRUE(first.send(ReplyBody::json(json_of_size(9000))));
    ASSERT_TRUE(next.send(ReplyBody::json(json_of_size(9000))));
  }
  // Both documents draw ids from one counter, 0 for the first and 1 for the second. A fetch from
  // the wrong document fails and must leave the payload in place, or the two fetches by the
  // rightful documents below would fail too.
  EXPECT_EQ(fetch("0", "main", 2)->failure_value(), "data not found");
  EXPECT_EQ(fetch("1", "main", 1)->failure_value(), "data not found");
  EXPECT_TRUE(fetch("0", "main", 1)->ok());
  EXPECT_TRUE(fetch("1", "main", 2)->ok());
  // Every script of a channel goes to its own document.
  for (const auto& script : webviews.scripts()) {
    // The comma after the 1 makes the match exact. Fetch scripts and end markers both contain it,
    // so every script of either channel is told apart this way.
    const bool first_channel = script.text.find("runCallback(1,") != std::string::npos;
    EXPECT_EQ(script.document, first_channel ? 1u : 2u) << script.text;
  }
}

TEST_F(ChannelTest, PayloadIdsWrapAndSkipThoseInUse) {
  payloads.set_next_id_for_testing("main", 4294967295u);
  EXPECT_EQ(payloads.store("main", 1, ReplyBody::json("1"), live), 4294967295u);
  EXPECT_EQ(payloads.store("main", 1, ReplyBody::json("2"), live), 0u);
  // Setting the counter back makes the next store meet two ids in use. Giving one out again would
  // replace a message its page has yet to fetch, so the store moves on to 1, and the first message
  // is still there under its old id.
  payloads.set_next_id_for_testing("main", 4294967295u);
  EXPECT_EQ(payloads.store("main", 1, ReplyBody::json("3"), live), 1u);  // 4294967295 and 0 are still waiting
  EXPECT_EQ(payloads.take("main", 1, 4294967295u), ReplyBody::json("1"));
}

TEST_F(ChannelTest, DiscardedWebViewLosesItsPayloadsAndRestartsAtZero) {
  EXPECT_EQ(payloads.store("main", 1, ReplyBody::json("1"), live), 0u);
  // Discarding drops the counter together with the entries, so the next store under the label gets
  // 0 again and not 1.
  payloads.discard("main");
  EXPECT_EQ(payloads.take("main", 1, 0), std::nullopt);
  EXPECT_EQ(payloads.store("main", 1, ReplyBody::json("2"), live), 0u);
}

TEST_F(ChannelTest, AWebViewFoundGoneWhenStoringGetsNoEntry) {
  // The callback tells the queue whether the web view still exists. When it says no, nothing is
  // stored and no id is used up.
  EXPECT_EQ(payloads.store("main", 1, ReplyBody::json("1"), [] { return false; }), std::nullopt);
  EXPECT_EQ(payloads.take("main", 1, 0), std::nullopt);
  // A later web view under the label starts its own count.
  EXPECT_EQ(payloads.store("main", 1, ReplyBody::json("2"), live), 0u);
}

TEST_F(ChannelTest, LargeMessageForAGoneOrReplacedWebViewIsDropped) {
  const Channel channel = open(5);
  // The channel was opened for web view 1, and "main" now stands for 99. The label alone must not
  // be enough, or the message would reach a page that never opened the channel.
  webviews.add("main", 99, "main");  // the label now names another web view
  // Dropping the message counts as success for the sender; that nothing was stored or run shows
  // only in the checks at the end.
  EXPECT_TRUE(channel.send(ReplyBody::json(json_of_size(9000))));
  webviews.remove("main");
  EXPECT_TRUE(channel.send(ReplyBody::json(json_of_size(9000))));
  EXPECT_TRUE(webviews.scripts().empty());
  EXPECT_EQ(payloads.take("main", 1, 0), std::nullopt);
}

TEST_F(ChannelTest, EvaluationFailureIsReportedToTheSender) {
  const Channel channel = open(5);
  webviews.fail_evaluation("runtime error: the event loop is not running");
  const auto sent = channel.send(ReplyBody::json("1"));
  ASSERT_FALSE(sent);
  EXPECT_EQ(sent.error(), "runtime error: the event loop is not running");
}

TEST_F(ChannelTest, FetchNeedsAUsableHeader) {
  // A payload waits under id 0, so a lenient reading would find it: "-0", a zero with trailing
  // bytes, or 4294967296 wrapped round to 0. All of them must fail as an unusable header instead.
  payloads.store("main", 1, ReplyBody::json("1"), live);
  for (const std::optional<std::string>& header :
       {std::optional<std::string>{}, std::optional<std::string>{""}, std::optional<std::string>{"x"},
        std::optional<std::string>{"-0"}, std::optional<std::string>{"4294967296"},
        std::optional<std::string>{"0\xC3\xA9"}}) {
    EXPECT_EQ(fetch(header)->failure_value(), "missing channel id header") << header.value_or("(none)");
  }
  // None of the refused fetches may have used up the payload.
  EXPECT_TRUE(fetch("0")->ok());
}

TEST_F(ChannelTest, FamilyKnowsOnlyFetch) {
  ChannelFamily family(payloads);
  Invocation invocation;
  EXPECT_EQ(family.name(), "__VARLO_CHANNEL__");
  // An unknown command returns false and leaves the sink alone, so that the caller can answer.
  EXPECT_FALSE(family.handle("other", invocation));
}

// Copies of one channel sending from many threads while the page side takes
// the stored messages as they come, and another web view's entry is dropped
// over and over: every index goes out once, every stored message is taken
// once and whole, and the end marker counts them all.
TEST_F(ChannelTest, SendsFromManyThreadsWhileMessagesAreTakenAndDiscarded) {
  constexpr int threads = 4;
  constexpr int per_thread = 150;
  constexpr int large_every = 3;  // every third message is stored for fetching
  // The number stands at the end, after as many x as fill the size, so each text is unique:
  // message 3 is 8997 x and a 3 in quotes, 9000 bytes. That is over the inline limit, while 40
  // bytes are not.
  const auto message = [](int n) {
    const std::size_t size = n % large_every == 0 ? 9000 : 40;
    std::string text = "\"" + std::to_string(n) + "\"";
    text.insert(1, size - text.size(), 'x');
    return text;
  };
  // Numbers run from 0 to 599 and every third is large, which gives exactly 200. The division is
  // exact because per_thread is a multiple of large_every.
  constexpr int stored_total = threads * per_thread / large_every;

  std::set<std::string> taken;
  std::jthread taker([&] {
    // Ids for "main" run from 0 without gaps, as only this test's channel stores there, so waiting
    // for each id in turn takes them all. The loop ends only once all 200 have been taken.
    for (std::uint32_t id = 0; id < stored_total;) {
      if (auto body = payloads.take("main", 1, id)) {
        taken.insert(body->json_text());
        ++id;
      } else {
        std::this_thread::yield();
      }
    }
  });
  std::atomic<bool> sending = true;
  std::jthread discarder([&] {
    const Channel side = open(9, "side", side_id);
    while (sending) {
      (void)side.send(ReplyBody::json(json_of_size(9000)));
      // This runs against the same queue as the senders and may only touch the entries of "side".
      payloads.discard("side");
    }
  });
  {
    std::optional<Channel> channel = open(4);
    std::barrier start(threads);
    std::vector<std::jthread> senders;
    for (int t = 0; t < threads; ++t) {
      // The copy is made on this thread as the lambda is built, so it is safe to reset the
      // original once all senders exist.
      senders.emplace_back([&, t, copy = *channel] {
        // The barrier holds each sender until all four are running, so that their sends really
        // overlap.
        start.arrive_and_wait();
        for (int i = 0; i < per_thread; ++i)
          ASSERT_TRUE(copy.send(ReplyBody::json(message(t * per_thread + i))));
      });
    }
    channel.reset();  // the senders' copies hold it now
    // Clearing joins the threads. Their copies are gone by then, so the end marker has been sent
    // before the scripts are read.
    senders.clear();
  }
  // The set is filled without a lock, so it may be read only after this join.
  taker.join();
  sending = false;
  discarder.join();

  // Each index once, then the end marker; messages carry their number, so
  // the stored ones taken are exactly the large ones sent.
  std::set<std::uint64_t> indexes;
  std::string end;
  // Matches inline and fetch scripts alike, as both end with the index. Message texts hold only x
  // and digits and cannot match by accident.
  const std::regex index_pattern("index: ([0-9]+) \\}");
  for (const auto& script : webviews.scripts_for(main_id)) {
    if (script.find("end: true") != std::string::npos) {
      end = script;
      continue;
    }
    std::smatch found;
    ASSERT_TRUE(std::regex_search(script, found, index_pattern)) << script.substr(0, 200);
    EXPECT_TRUE(indexes.insert(std::stoull(found[1])).second) << "index sent twice: " << found[1];
  }
  EXPECT_EQ(indexes.size(), static_cast<std::size_t>(threads * per_thread));
  // 600 different indexes with 599 as the highest leave no gap from 0. The end marker then has to
  // carry 600.
  EXPECT_EQ(*indexes.rbegin(), static_cast<std::uint64_t>(threads * per_thread - 1));
  EXPECT_EQ(end, "window.__VARLO_INTERNALS__.runCallback(4, { end: true, index: " +
                     std::to_string(threads * per_thread) + " })");
  std::set<std::string> large;
  for (int n = 0; n < threads * per_thread; n += large_every) large.insert(message(n));
  EXPECT_EQ(taken, large);
  // Id 200 would be the next one; finding nothing there shows that no message was stored beyond
  // those expected.
  EXPECT_EQ(payloads.take("main", 1, stored_total), std::nullopt);
}

}  // namespace
}  // namespace talvenor::bridge
