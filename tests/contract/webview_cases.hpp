/*
 * Checks how window and web view handles die, and how web views size themselves, load pages, run
 * scripts and pass messages on. Each case sets up a PageSite and does its work inside in_loop,
 * since the runtime answers only through its loop. A page cannot hand a result to the case
 * directly: it hands a text to the site's relay with post_text, the relay posts it to the native
 * handler, and it lands in site.messages. The case turns the loop until the awaited message is
 * there and only then compares. The handlers of a view hold the site's address, so the site must
 * outlive the view's use of it.
 */
#pragma once

// The runtime contract: handles, and web views with their pages.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/contract_fixture.hpp"
#include "contract/page_site.hpp"
#include "contract/window_reading.hpp"

namespace talvenor::contract {

// ------------------------------------------------------------------ handles

TYPED_TEST_P(RuntimeContract, GoneWindowsAndWebViewsHaveNoHandle) {
  auto& runtime = this->runtime();
  PageSite site;
  this->in_loop([&] {
    // 2^40 stands for an id that no window or web view was given. The typed 1 matters: shifting a
    // plain 32-bit int by 40 would be undefined.
    constexpr std::uint64_t never_made = std::uint64_t{1} << 40;
    EXPECT_EQ(runtime.window(never_made), nullptr);
    EXPECT_EQ(runtime.webview(never_made), nullptr);
    const auto refused = runtime.create_webview(site.view(never_made, std::nullopt));
    EXPECT_FALSE(refused.has_value()) << "a web view needs a live window";

    const WindowId first = this->open();
    const auto view = runtime.create_webview(site.view(first, std::nullopt));
    ASSERT_TRUE(view.has_value()) << view.error();
    ASSERT_NE(runtime.webview(*view), nullptr);
    // The loop is not turned between this call and the checks below, so both handles must already
    // be null when close_window returns.
    runtime.close_window(first);
    EXPECT_EQ(runtime.window(first), nullptr);
    EXPECT_EQ(runtime.webview(*view), nullptr) << "a web view goes with its window";
    // The view's id is stale here. There is no result to compare: the line asks only that the call
    // returns and leaves the case running.
    runtime.evaluate_script(*view, "document.title = 'too late';");
    EXPECT_FALSE(runtime.create_webview(site.view(first, std::nullopt)).has_value());

    const WindowId second = this->open();
    // Were an id reused, a caller still holding the first one would reach the second window
    // through it.
    EXPECT_NE(second, first) << "ids are not given again";
    const auto next_view = runtime.create_webview(site.view(second, std::nullopt));
    ASSERT_TRUE(next_view.has_value());
    EXPECT_NE(*next_view, *view);
  });
}

TYPED_TEST_P(RuntimeContract, AClosedWebViewLeavesItsWindowOpen) {
  auto& runtime = this->runtime();
  PageSite site;
  this->in_loop([&] {
    const WindowId id = this->open();
    const auto view = runtime.create_webview(site.view(id, std::nullopt));
    ASSERT_TRUE(view.has_value()) << view.error();
    // Unlike close_window above, closing through the view's own handle may take effect later,
    // hence the wait. The handle is looked up anew by id at each turn, never kept, because the
    // view goes away meanwhile.
    runtime.webview(*view)->close();
    EXPECT_TRUE(this->turn_until([&] { return runtime.webview(*view) == nullptr; }));
    // The checks below are about something that must not happen, so the loop goes on first to let
    // a late destruction show itself.
    this->settle();
    ASSERT_NE(runtime.window(id), nullptr);
    EXPECT_TRUE(runtime.window(id)->state().visible);
    EXPECT_FALSE(this->loop.has_heard("destroyed " + std::to_string(id)));
  });
}

// ---------------------------------------------------------------- web views

TYPED_TEST_P(RuntimeContract, AWebViewFillsItsWindowAndFollowsItsSize) {
  auto& runtime = this->runtime();
  PageSite site;
  this->in_loop([&] {
    const WindowId id = this->open();
    ASSERT_TRUE(this->shown(id));
    const auto view = runtime.create_webview(site.view(id, std::nullopt));
    ASSERT_TRUE(view.has_value()) << view.error();
    // Compares with the window's size at the moment of asking, so it holds for whatever size the
    // window opened with. It needs both the view and the window to be alive.
    const auto fills = [&] {
      const auto* webview = runtime.webview(*view);
      return webview->position() == LogicalPosition{0, 0} &&
             webview->size() == runtime.window(id)->inner_size();
    };
    // Called only when an expectation fails, as GoogleTest evaluates streamed text then, so it
    // tells the sizes at the time of the failure.
    const auto reading = [&] {
      const auto size = runtime.webview(*view)->size();
      return "web view " + std::to_string(size.width) + "x" + std::to_string(size.height) + "; window " +
             reading_of(runtime.window(id));
    };
    EXPECT_TRUE(this->turn_until(fills)) << reading();
    runtime.window(id)->set_inner_size({800, 600});
    EXPECT_TRUE(this->turn_until([&] {
      // fills() alone could hold at once with both still at the old size; the fixed 800x600 makes
      // the wait last until the new size has arrived.
      return fills() && runtime.webview(*view)->size() == LogicalSize{800, 600};
    })) << reading();
    EXPECT_EQ(runtime.webview(*view)->scale_factor(), runtime.window(id)->scale_factor());
  });
}

// The bridge scripts a case installs: each adds its name to a list the page
// reads, so the page sees which ran, and in what order.
inline platform::BridgeScript ordering_script(std::string_view name) {
  // Whichever script runs first makes the list, the others append. The name goes unescaped into a
  // quoted JavaScript literal, so it must hold no quote or backslash.
  return {.source = "(window.__ran = window.__ran || []).push('" + std::string(name) + "');",
          .main_frame_only = true};
}

// A statement that posts the text `expression` gives to the web view's
// message handler, through the site's relay in the bridge's world
// (PageSite::relay_script).
inline std::string post_text(std::string_view expression) {
  // The relay's listener cancels the event, which makes dispatchEvent return false. True therefore
  // means that no relay is listening yet, and the text is added to a JSON list in an attribute,
  // which the relay empties when it starts; the worlds share the DOM, though not their objects.
  // The expression is JavaScript, not the text itself: "'done'" posts done. It is evaluated as an
  // argument outside the arrow function, so it may use await where the calling code may.
  return "((text) => { if (document.dispatchEvent(new CustomEvent('contract-post', "
         "{detail: text, cancelable: true}))) { const root = document.documentElement; "
         "const waiting = JSON.parse(root.getAttribute('data-contract-waiting') || '[]'); "
         "waiting.push(text); "
         "root.setAttribute('data-contract-waiting', JSON.stringify(waiting)); } })(String(" +
         std::string(expression) + "));";
}

TYPED_TEST_P(RuntimeContract, AWebViewLoadsItsUrlLastWithItsScriptsAndSchemesInPlace) {
  CONTRACT_NEEDS(Trait::runs_pages);
  auto& runtime = this->runtime();
  PageSite site;
  // The page adds its own name before it reports, so the one text shows the whole order: first,
  // second, then page.
  site.serve_html("contract://pages/index.html",
                  "<!doctype html><title>contract</title><script>"
                  "(window.__ran = window.__ran || []).push('page');" +
                      post_text("'ran ' + window.__ran.join(' ')") + "</script>");
  this->in_loop([&] {
    const WindowId id = this->open();
    const auto view = runtime.create_webview(
        site.view(id, "contract://pages/index.html", {ordering_script("first"), ordering_script("second")}));
    ASSERT_TRUE(view.has_value()) << view.error();
    ASSERT_TRUE(this->turn_until([&] { return !site.messages.empty(); }));
    EXPECT_EQ(site.texts(), std::vector<std::string>{"ran first second page"})
        << "both scripts ran, in the order given, before the page's own";
    EXPECT_EQ(site.messages.front().first, "contract://pages/index.html");
    ASSERT_FALSE(site.requests.empty());
    EXPECT_EQ(site.requests.front().uri, "contract://pages/index.html")
        << "served by the scheme installed with it";
    ASSERT_FALSE(site.navigations.empty());
    EXPECT_EQ(site.navigations.front(), "contract://pages/index.html");
  });
}

TYPED_TEST_P(RuntimeContract, SchemeHandlersAnswerWithStatusHeadersAndBody) {
  CONTRACT_NEEDS(Trait::runs_pages);
  auto& runtime = this->runtime();
  PageSite site;
  site.serve("contract://pages/echo", [](const platform::SchemeRequest& request) {
    std::string asked = "none";
    for (const auto& [name, value] : request.headers) {
      // Header names are case-insensitive in HTTP, and the engine may pass X-Asked on in another
      // case.
      if (std::ranges::equal(name, std::string_view("x-asked"),
                             [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
        asked = value;
    }
    const std::string body = request.method + " " + asked + " " +
                             std::string(request.body.bytes().begin(), request.body.bytes().end());
    platform::SchemeResponse response;
    // A success status other than the usual 200, so the page can tell that the handler's own value
    // came through.
    response.status = 202;
    response.headers = {{"Content-Type", "text/plain"}, {"X-Answered", "echo"}};
    response.body.assign(body.begin(), body.end());
    return response;
  });
  // The page posts four texts in turn: its charset, the echo, the missing page's status and
  // "done". The accented letter is written as a JavaScript escape, so the source stays ASCII and
  // the echo does not depend on how the page was decoded.
  site.serve_html(
      "contract://pages/index.html",
      "<!doctype html><script>(async () => {" + post_text("'charset ' + document.characterSet") +
          "  const echo = await fetch('contract://pages/echo', "
          "      {method: 'POST', headers: {'X-Asked': 'yes'}, body: 'h\\u00e9llo'});" +
          post_text(
              "'echo ' + echo.status + ' ' + echo.headers.get('X-Answered') + ' ' + await echo.text()") +
          "  const missing = await fetch('contract://pages/missing');" +
          post_text("'missing ' + missing.status") + "})().catch(e => { " + post_text("'failed ' + e") +
          " }).finally(() => { " + post_text("'done'") + " });</script>");
  this->in_loop([&] {
    const WindowId id = this->open();
    ASSERT_TRUE(runtime.create_webview(site.view(id, "contract://pages/index.html")).has_value());
    // Waits for the last text, not for a count: if the first fetch throws, the texts are charset,
    // failed and done, only three, and the size check below prints them instead of the wait
    // running out.
    ASSERT_TRUE(this->turn_until([&] { return !site.messages.empty() && site.texts().back() == "done"; }));
    const auto texts = site.texts();
    ASSERT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
    // The first text is left out here because it is judged apart below, where a known fault may
    // excuse it.
    EXPECT_EQ(std::vector(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{"echo 202 echo POST yes h\u00e9llo", "missing 404", "done"}));
    // The page's own text is decoded as its Content-Type header says.
    this->expect_unless_known(KnownFault::scheme_pages_ignore_their_charset, texts.front() == "charset UTF-8",
                              texts.front());
    const auto echo =
        std::ranges::find(site.requests, "contract://pages/echo", &platform::SchemeRequest::uri);
    ASSERT_NE(echo, site.requests.end());
    EXPECT_EQ(echo->method, "POST");
    // The site took the body's bytes into the request before keeping it, so they can still be read
    // after the answer. Fetch sends a string body as UTF-8, the accented letter as two bytes.
    EXPECT_EQ(std::string(echo->body.bytes().begin(), echo->body.bytes().end()), "h\u00e9llo");
  });
}

TYPED_TEST_P(RuntimeContract, AWebViewWithoutAUrlOrAtAboutBlankLoadsNothing) {
  CONTRACT_NEEDS(Trait::runs_pages);
  auto& runtime = this->runtime();
  const std::optional<std::string> urls[] = {std::nullopt, "about:blank"};
  this->in_loop([&] {
    for (const auto& url : urls) {
      SCOPED_TRACE(url.value_or("no URL"));
      // Made anew for each URL, so that the exact comparisons below see nothing of the round
      // before.
      PageSite site;
      site.serve_html("contract://pages/later.html", "<!doctype html><title>later</title>");
      const WindowId id = this->open();
      const auto view = runtime.create_webview(
          site.view(id, url,
                    {platform::BridgeScript{.source = post_text("'start ' + location.href"),
                                            .main_frame_only = true}}));
      ASSERT_TRUE(view.has_value()) << view.error();
      // The first navigation the web view makes, and the first document its
      // scripts run in, must be this one.
      runtime.evaluate_script(*view, "location.href = 'contract://pages/later.html';");
      EXPECT_TRUE(this->turn_until([&] { return !site.messages.empty(); }));
      // The start script runs in each main-frame document. Had an initial blank document run it, a
      // "start about:blank" would stand in this list too.
      EXPECT_EQ(site.texts(), std::vector<std::string>{"start contract://pages/later.html"});
      EXPECT_EQ(site.navigations, std::vector<std::string>{"contract://pages/later.html"});
      // Closed before the site goes out of scope, as the view's handlers point to it.
      runtime.close_window(id);
    }
  });
}

TYPED_TEST_P(RuntimeContract, ScriptsRunInThePageAndAreDroppedOnceItsWebViewIsGone) {
  CONTRACT_NEEDS(Trait::runs_pages);
  auto& runtime = this->runtime();
  PageSite site;
  site.serve_html("contract://pages/page.html",
                  "<!doctype html><title>evaluated</title><script>" + post_text("'loaded'") + "</script>");
  this->in_loop([&] {
    const WindowId id = this->open();
    const auto view = runtime.create_webview(site.view(id, "contract://pages/page.html"));
    ASSERT_TRUE(view.has_value()) << view.error();
    // The page's "loaded" text tells that the document is in place; a script evaluated earlier
    // might meet another document and read another title.
    ASSERT_TRUE(this->turn_until([&] { return !site.messages.empty(); }));
    runtime.evaluate_script(*view, post_text("'evaluated in ' + document.title + ' at ' + location.href"));
    ASSERT_TRUE(this->turn_until([&] { return site.messages.size() == 2; }));
    EXPECT_EQ(site.texts().back(), "evaluated in evaluated at contract://pages/page.html");
    runtime.close_window(id);
    runtime.evaluate_script(*view, post_text("'after its end'"));
    this->settle();
    // Two are the "loaded" and "evaluated in" texts; a third would mean that the script given to
    // the closed view still ran.
    EXPECT_EQ(site.messages.size(), 2u);
  });
}

// The message handler is reached from the bridge's script world only, and
// each message is credited to the document its sender names, with the URL
// the engine reported when that document committed.
TYPED_TEST_P(RuntimeContract, MessagesComeFromTheBridgeWorldCreditedToTheirDocument) {
  CONTRACT_NEEDS(Trait::runs_pages);
  auto& runtime = this->runtime();
  PageSite site;
  site.serve_html("contract://pages/one.html",
                  "<!doctype html><title>one</title><script>window.pageMarker = 1;" +
                      post_text("'one ' + typeof window.webkit?.messageHandlers?.ipc") + "</script>");
  site.serve_html("contract://pages/two.html",
                  "<!doctype html><title>two</title><script>" + post_text("'two'") + "</script>");
  // Goes round the relay and posts to the handler directly, so that a case can name any document
  // it likes. The text is again an expression: document 3 with "'late'" posts {document: 3, text:
  // 'late'}.
  const auto from_bridge = [](platform::DocumentGeneration document, std::string_view text) {
    return "webkit.messageHandlers.ipc.postMessage({document: " + std::to_string(document) +
           ", text: " + std::string(text) + "})";
  };
  this->in_loop([&] {
    const WindowId id = this->open();
    const auto view = runtime.create_webview(site.view(id, "contract://pages/one.html"));
    ASSERT_TRUE(view.has_value()) << view.error();
    ASSERT_TRUE(this->turn_until([&] { return site.messages.size() == 1; }));
    EXPECT_EQ(site.texts().back(), "one undefined") << "the page's own world has no handler";
    EXPECT_EQ(site.messages.back().first, "contract://pages/one.html");
    const platform::DocumentGeneration one = site.documents.back();
    EXPECT_NE(one, 0u);

    // The page set pageMarker to 1 in its own world, so "undefined" here shows that the script ran
    // in the other one.
    runtime.evaluate_bridge_script(*view,
                                   from_bridge(one, "'bridge world sees ' + typeof window.pageMarker"));
    ASSERT_TRUE(this->turn_until([&] { return site.messages.size() == 2; }));
    EXPECT_EQ(site.texts().back(), "bridge world sees undefined") << "the worlds share no script objects";

    runtime.evaluate_script(*view, "location.href = 'contract://pages/two.html';");
    ASSERT_TRUE(this->turn_until([&] { return site.messages.size() == 3; }));
    EXPECT_EQ(site.messages.back(),
              (std::pair<std::string, std::string>{"contract://pages/two.html", "two"}));
    const platform::DocumentGeneration two = site.documents.back();
    EXPECT_NE(two, 0u);
    EXPECT_NE(two, one);

    // A message naming the document before is credited to that one; one
    // naming a document never committed is credited to none.
    runtime.evaluate_bridge_script(*view, from_bridge(std::max(one, two) + 1, "'never'"));
    // The first document has been replaced by now, yet its message must still arrive, with that
    // document's number and URL and not those of the page on show.
    runtime.evaluate_bridge_script(*view, from_bridge(one, "'late'"));
    ASSERT_TRUE(this->turn_until([&] { return site.messages.size() == 4; }));
    this->settle();
    ASSERT_EQ(site.messages.size(), 4u);
    EXPECT_EQ(site.messages.back(),
              (std::pair<std::string, std::string>{"contract://pages/one.html", "late"}));
    EXPECT_EQ(site.documents.back(), one);
  });
}

}  // namespace talvenor::contract
