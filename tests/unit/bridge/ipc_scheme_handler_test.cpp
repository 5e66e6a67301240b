// Threaded: the ThreadSanitizer build runs these tests too.
#include "bridge/transport/ipc_scheme_handler.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/transport/header_values.hpp"
#include "bridge_rig.hpp"

namespace talvenor::bridge {
namespace {

// Takes a view with its length, so the binary bodies below may contain zero bytes.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::string text_of(const std::vector<std::uint8_t>& body) { return {body.begin(), body.end()}; }

// GoogleTest builds a new fixture for each test, so every test gets its own rig with an empty log
// and no scripts run yet. The tests that count log lines or expect channel message id 1 depend on
// that.
class IpcSchemeHandlerTest : public ::testing::Test {
 protected:
  // The command goes into the address as given, so callers percent-encode it themselves:
  // "plugin%3Atest%7Cecho" is the command plugin:test|echo. The defaults make a call that is
  // admitted; passing nullopt as content_type leaves the header out, and the body is then taken as
  // raw bytes.
  platform::SchemeRequest request(std::string command, std::string body = "{}",
                                  std::optional<std::string> content_type = "application/json") {
    platform::SchemeRequest r{.method = "POST",
                              .uri = "ipc://localhost/" + command,
                              .headers = {{"Origin", "https://app.talvenor.com"},
                                          {"Varlo-Invoke-Key", std::string(rig_key)},
                                          {"Varlo-Callback", "11"},
                                          {"Varlo-Error", "12"}},
                              .body = bytes(body)};
    if (content_type) r.headers.emplace_back("Content-Type", *content_type);
    return r;
  }

  // The answer, if the handler gave one.
  std::optional<platform::SchemeResponse> answer(platform::SchemeRequest r, std::string_view label = "main") {
    // The callback writes to these locals by reference, so it must not run after answer returns.
    // Only an answer given before the handler call comes back is seen.
    std::optional<platform::SchemeResponse> got;
    int answers = 0;
    IpcSchemeHandler handler(std::string(label), rig.webviews, *rig.router);
    handler(std::move(r), [&](platform::SchemeResponse response) {
      ++answers;
      got = std::move(response);
    });
    // No answer is a valid outcome, as for a wrong key, so only a second one is an error here.
    // Callers that need an answer assert it themselves.
    EXPECT_LE(answers, 1);
    return got;
  }

  // A missing header gives a visible marker instead of an empty string, so a test can tell absent
  // from empty and can expect absence with a plain comparison.
  static std::string header(const platform::SchemeResponse& response, std::string_view name) {
    const std::string* value = find_header(response.headers, name);
    return value == nullptr ? "(absent)" : *value;
  }

  // Run on refusals as well as on successes: without the first header a browser hides the answer
  // from a page of another origin, and without the second a script cannot read Varlo-Response,
  // which tells success from failure.
  static void expect_access_control(const platform::SchemeResponse& response) {
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(header(response, "Access-Control-Expose-Headers"), "Varlo-Response");
  }

  BridgeRig rig;
};

// A browser sends OPTIONS before a cross-origin request with headers of its own kind, and the
// wildcard in Access-Control-Allow-Headers is what lets the page send the Varlo ones.
TEST_F(IpcSchemeHandlerTest, PreflightAndWrongMethods) {
  auto options = request("x");
  options.method = "OPTIONS";
  const auto preflight = answer(std::move(options));
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 200);
  EXPECT_TRUE(preflight->body.empty());
  EXPECT_EQ(header(*preflight, "Access-Control-Allow-Headers"), "*");
  expect_access_control(*preflight);

  // Lowercase "post" is in the list because methods are compared with case.
  for (const char* method : {"GET", "PUT", "post"}) {
    auto r = request("x");
    r.method = method;
    const auto refused = answer(std::move(r));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 405);
    EXPECT_EQ(text_of(refused->body), "only POST and OPTIONS are allowed");
    EXPECT_EQ(header(*refused, "Content-Type"), "text/plain");
    expect_access_control(*refused);
  }
}

// Failures of the transport itself answer 500 with plain text and carry no Varlo-Response, which
// sets them apart from a command that ran or was refused.
TEST_F(IpcSchemeHandlerTest, GoneWebViewAndMalformedRequests) {
  const auto gone = answer(request("plugin%3Atest%7Cecho"), "closed");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->status, 500);
  EXPECT_EQ(text_of(gone->body), "failed to acquire webview reference");
  expect_access_control(*gone);

  auto malformed = request("plugin%3Atest%7Cecho");
  // Both headers are removed, yet only the key is reported, since it is looked up before the
  // origin.
  std::erase_if(malformed.headers,
                [](const auto& h) { return h.first == "Origin" || h.first == "Varlo-Invoke-Key"; });
  const auto refused = answer(std::move(malformed));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 500);
  EXPECT_EQ(text_of(refused->body), "missing Varlo-Invoke-Key header");
  EXPECT_EQ(header(*refused, "Content-Type"), "text/plain");
  EXPECT_EQ(header(*refused, "Varlo-Response"), "(absent)");
  expect_access_control(*refused);
}

// An echo in each of the two body kinds, with the reply's content type following the kind that was
// sent.
TEST_F(IpcSchemeHandlerTest, RepliesCarryTheBodyUnchanged) {
  const std::string json = R"({"b":[1,2.5,"x"],"a":null})";
  const auto echoed = answer(request("plugin%3Atest%7Cecho", json));
  ASSERT_TRUE(echoed);
  EXPECT_EQ(echoed->status, 200);
  EXPECT_EQ(header(*echoed, "Varlo-Response"), "ok");
  EXPECT_EQ(header(*echoed, "Content-Type"), "application/json");
  // Compared as parsed values, because writing the JSON out again may change member order and
  // spacing: "b" stands before "a" in the request, while nlohmann::json keeps keys sorted.
  EXPECT_EQ(nlohmann::json::parse(text_of(echoed->body)), nlohmann::json::parse(json));
  expect_access_control(*echoed);

  std::string binary(70000, '\0');
  // As 7 and 256 have no common factor, each run of 256 bytes holds every byte value once, zero
  // and values above 127 included.
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>(i * 7);
  const auto raw = answer(request("plugin%3Atest%7Cecho", binary, std::nullopt));
  ASSERT_TRUE(raw);
  EXPECT_EQ(header(*raw, "Varlo-Response"), "ok");
  EXPECT_EQ(header(*raw, "Content-Type"), "application/octet-stream");
  EXPECT_EQ(raw->body, bytes(binary));

  // An empty JSON body is read as an empty object before the command sees it, so the echo is "{}"
  // and not an empty text.
  const auto empty = answer(request("plugin%3Atest%7Cecho", ""));
  EXPECT_EQ(text_of(empty->body), "{}");
}

// A failed command still answers 200; the page learns of the failure from Varlo-Response, and the
// body is a JSON string it can parse like any other reply.
TEST_F(IpcSchemeHandlerTest, FailuresAreJsonStrings) {
  const auto refused = answer(request("plugin%3Awebview%7Cprint"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 200);
  EXPECT_EQ(header(*refused, "Varlo-Response"), "error");
  EXPECT_EQ(header(*refused, "Content-Type"), "application/json");
  EXPECT_EQ(text_of(refused->body), R"("Command plugin:webview|print not allowed by ACL")");
  expect_access_control(*refused);

  // Without a content type the body is raw, and a command that wants JSON arguments says so.
  const auto raw = answer(request("plugin%3Atest%7Cstream", "{}", std::nullopt));
  // The two raw literals join into one text, and the double quotes at its ends belong to the
  // expected body.
  EXPECT_EQ(
      text_of(raw->body),
      R"("invalid args `channel` for command `stream`: command stream expected a value for key channel )"
      R"(but the IPC call used a bytes payload")");
}

// The caller gets no status and no text, so the single log line is the only trace of the call.
TEST_F(IpcSchemeHandlerTest, WrongKeyLeavesTheRequestUnanswered) {
  auto r = request("plugin%3Atest%7Cecho");
  // Removing the right key before adding the wrong one leaves one key header, so the result does
  // not depend on which of two would be read.
  std::erase_if(r.headers, [](const auto& h) { return h.first == "Varlo-Invoke-Key"; });
  r.headers.emplace_back("Varlo-Invoke-Key", "from-a-previous-run!");
  EXPECT_FALSE(answer(std::move(r)));
  EXPECT_EQ(rig.log.size(), 1u);
}

// The body is taken from the engine only for a call the key and the gate let
// through: a page without either cannot make the shell copy or read a body
// of any size.
TEST_F(IpcSchemeHandlerTest, OnlyAdmittedCallsHaveTheirBodyTaken) {
  // 4097 opening brackets go past the reader's nesting limit, so whoever parses this body gets an
  // error that can be recognised.
  const std::string not_json = "[" + std::string(4096, '[');
  std::vector<std::string> taken;
  // Gives the request a body that is produced only on demand and notes the name when that happens.
  // The name and the text are captured by copy because the function travels with the request,
  // while taken is captured by reference and outlives all the calls.
  const auto left_with_engine = [&](platform::SchemeRequest r, std::string name) {
    r.body = platform::RequestBody::read_later([&taken, name, not_json] {
      taken.push_back(name);
      return bytes(not_json);
    });
    return r;
  };

  auto wrong_key = request("plugin%3Atest%7Cecho");
  std::erase_if(wrong_key.headers, [](const auto& h) { return h.first == "Varlo-Invoke-Key"; });
  wrong_key.headers.emplace_back("Varlo-Invoke-Key", "from-a-previous-run!");
  EXPECT_FALSE(answer(left_with_engine(std::move(wrong_key), "wrong key")));

  const auto refused = answer(left_with_engine(request("plugin%3Awebview%7Cprint"), "refused"));
  ASSERT_TRUE(refused);
  EXPECT_EQ(text_of(refused->body), R"("Command plugin:webview|print not allowed by ACL")");

  // This call has the right key and an allowed command, so it shows that the headers are checked
  // in full before the body is asked for.
  auto no_callback = request("plugin%3Atest%7Cecho");
  std::erase_if(no_callback.headers, [](const auto& h) { return h.first == "Varlo-Callback"; });
  const auto malformed = answer(left_with_engine(std::move(no_callback), "malformed"));
  ASSERT_TRUE(malformed);
  EXPECT_EQ(text_of(malformed->body), "missing Varlo-Callback header");

  const auto admitted = answer(left_with_engine(request("plugin%3Atest%7Cecho"), "admitted"));
  ASSERT_TRUE(admitted);
  // The nesting error proves that the body was really read, and it is reported as a transport
  // failure, not as a command's error.
  EXPECT_EQ(admitted->status, 500);
  EXPECT_NE(text_of(admitted->body).find("recursion limit exceeded"), std::string::npos)
      << text_of(admitted->body);
  // Equality with a single entry shows both that the other calls left their body alone and that
  // the admitted one was taken once.
  EXPECT_EQ(taken, std::vector<std::string>{"admitted"});
}

// Plays the page's part: a script run in the webview names a message id, and a second request
// collects that message's bytes.
TEST_F(IpcSchemeHandlerTest, ChannelMessagesRoundTripThroughFetch) {
  const auto streamed = answer(
      request("plugin%3Atest%7Cstream", R"({"channel":"__CHANNEL__:9","count":2,"size":9000,"raw":true})"));
  ASSERT_TRUE(streamed);
  EXPECT_EQ(text_of(streamed->body), "null");
  const auto scripts = rig.webviews.scripts_for(rig_main);
  ASSERT_EQ(scripts.size(), 3u);
  // Ids count from 0, so the second script announces the second message as 1.
  EXPECT_NE(scripts[1].find("'Varlo-Channel-Id': '1'"), std::string::npos);

  // The id travels in a header; the body stays empty and has no content type.
  auto fetch = request("plugin%3A__VARLO_CHANNEL__%7Cfetch", "", std::nullopt);
  fetch.headers.emplace_back("Varlo-Channel-Id", "1");
  // Passes a copy, so the same request can be sent again below.
  const auto fetched = answer(fetch);
  ASSERT_TRUE(fetched);
  EXPECT_EQ(header(*fetched, "Content-Type"), "application/octet-stream");
  ASSERT_EQ(fetched->body.size(), 9000u);
  EXPECT_EQ(fetched->body[0], 1);  // the second message starts at 1
  // A message is handed over once, and asking for it again finds nothing.
  EXPECT_EQ(text_of(answer(fetch)->body), R"("data not found")");
}

// Whatever the request, no answer carries the run's key: not in a header the
// page may not read, nor in one it may, nor in the body.
TEST_F(IpcSchemeHandlerTest, NoAnswerCarriesTheKey) {
  const auto without = [&](std::string_view name) {
    auto r = request("plugin%3Atest%7Cecho");
    std::erase_if(r.headers, [&](const auto& h) { return h.first == name; });
    return r;
  };
  const auto with_method = [&](std::string method) {
    auto r = request("plugin%3Atest%7Cecho");
    r.method = std::move(method);
    return r;
  };
  // Changes the value in place and does nothing if the name is absent, so it suits only headers
  // that request() sets.
  const auto with_header = [&](std::string_view name, std::string text) {
    auto r = request("plugin%3Atest%7Cecho");
    for (auto& [header_name, value] : r.headers) {
      if (header_name == name) value = text;
    }
    return r;
  };
  // Every entry must be one that gets an answer, since the loop asserts it. They cover successful
  // calls, refusals by the gate, unknown commands, bad headers, bad bodies and both kinds of
  // method handling.
  std::vector<platform::SchemeRequest> requests = {
      request("plugin%3Atest%7Cecho"),
      request("plugin%3Atest%7Cecho", R"({"key":"ZZZZ"})"),
      request("plugin%3Atest%7Cstream", R"({"channel":"x"})"),
      request("plugin%3Awebview%7Cprint"),
      request("plugin%3Anosuch%7Cx"),
      request("hello"),
      request("plugin%3A__VARLO_CHANNEL__%7Cfetch"),
      request("plugin%3Atest%7Cecho", "{"),
      request("plugin%3Atest%7Cecho", "{}", "text/html"),
      without("Origin"),
      without("Varlo-Error"),
      with_header("Varlo-Callback", "-1"),
      with_header("Origin", "null"),
      with_method("OPTIONS"),
      with_method("GET"),
  };
  for (auto& r : requests) {
    // Copied first, because the request is moved away before the messages need it.
    const std::string uri = r.uri;
    const auto got = answer(std::move(r));
    ASSERT_TRUE(got) << uri;
    EXPECT_EQ(text_of(got->body).find(rig_key), std::string::npos) << uri;
    for (const auto& [name, value] : got->headers) {
      EXPECT_EQ(name.find(rig_key), std::string::npos) << uri;
      EXPECT_EQ(value.find(rig_key), std::string::npos) << uri;
    }
  }
  EXPECT_FALSE(answer(with_header("Varlo-Invoke-Key", "wrong")));
  // The log has a mutex because other threads may write to it. The single entry comes from the
  // wrong key just above, so none of the answered requests wrote a line.
  const std::scoped_lock lock(rig.log_mutex);
  ASSERT_EQ(rig.log.size(), 1u);
  EXPECT_EQ(rig.log[0].find(rig_key), std::string::npos);
}

}  // namespace
}  // namespace talvenor::bridge
