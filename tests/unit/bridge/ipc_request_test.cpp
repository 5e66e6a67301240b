/*
 * Checks how one call from a page is parsed out of a scheme request. Each test starts from a
 * request that parses, changes the header, address or body it is about, and hands the result to
 * parse_ipc_request. The outcome is either a parsed call, compared field by field, or an error
 * compared by its text. The changes are small functions kept in tables, so a case can combine
 * several defects and show which one is reported first. No state is shared between cases, because
 * the request is built anew each time.
 */
#include "bridge/transport/ipc_request.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge/transport/header_values.hpp"

namespace talvenor::bridge {
namespace {

// Copies by length, not up to a terminator, so zero bytes and bytes above 127 in the text survive.
std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// The baseline has to parse as it stands: a failure case proves something only if its own change
// is the sole defect. ReadsAValidCall also relies on these exact values and on there being five
// headers.
platform::SchemeRequest valid_request() {
  return platform::SchemeRequest{
      .method = "POST",
      .uri = "ipc://localhost/plugin%3Awebview%7Cprint",
      .headers = {{"Content-Type", "application/json"},
                  {"Varlo-Invoke-Key", "abcdefghijklmnopqrst"},
                  {"Origin", "https://app.talvenor.com"},
                  {"Varlo-Callback", "1"},
                  {"Varlo-Error", "2"}},
      .body = bytes(R"({"a":1})"),
  };
}

// Replaces a header whatever its case, or removes it when value is nullopt. An empty string is not
// the same as nullopt: it leaves the header present with an empty value, which the parser reports
// as not numeric rather than as missing.
void set_header(platform::SchemeRequest& request, std::string_view name, std::optional<std::string> value) {
  const auto same = [](std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
             // The cast matters because std::tolower is undefined for negative values, which a
             // plain char above 127 can be.
             return std::tolower(static_cast<unsigned char>(x)) ==
                    std::tolower(static_cast<unsigned char>(y));
           });
  };
  // Old entries go first, so that exactly one header of that name remains and the parser cannot
  // pick up the baseline's value.
  std::erase_if(request.headers, [&](const auto& h) { return same(h.first, name); });
  if (value) request.headers.emplace_back(std::string(name), std::move(*value));
}

using Change = std::function<void(platform::SchemeRequest&)>;

// Defers set_header until a case runs. The name is held as a view, so it must outlive the returned
// function; the string literals passed here do. The value is held by copy and copied again on each
// call, so one Change can be applied repeatedly.
Change header(std::string_view name, std::optional<std::string> value) {
  return [name, value](platform::SchemeRequest& r) { set_header(r, name, value); };
}

// The changes run in the order listed, and text is the whole expected error, not a part of it.
struct FailureCase {
  std::string_view what;
  std::vector<Change> changes;
  std::string_view text;
};

// The order pinned here is content type syntax, key, origin, callback, error, and last whether the
// body's type is supported. Cases with two defects fix that order: text/plain with no Varlo-Error
// reports the missing header, though text/plain alone is refused as not implemented. The message
// quotes the parsed type, so ";x=1" comes back as "; x=1". The callback 4294967296 is 2^32, one
// more than fits.
TEST(IpcRequestTest, FailuresInParseOrder) {
  const std::string non_ascii = "caf\xC3\xA9";
  const FailureCase cases[] = {
      {"unparsable content type", {header("Content-Type", "json")}, "unknown content type"},
      {"content type without subtype", {header("Content-Type", "application/")}, "unknown content type"},
      {"bad content type before missing key",
       {header("Content-Type", "a b"), header("Varlo-Invoke-Key", std::nullopt)},
       "unknown content type"},
      {"missing key", {header("Varlo-Invoke-Key", std::nullopt)}, "missing Varlo-Invoke-Key header"},
      {"missing key and origin",
       {header("Varlo-Invoke-Key", std::nullopt), header("Origin", std::nullopt)},
       "missing Varlo-Invoke-Key header"},
      {"key not ascii",
       {header("Varlo-Invoke-Key", non_ascii)},
       "Varlo invoke key header value must be a string"},
      {"missing origin", {header("Origin", std::nullopt)}, "missing Origin header"},
      {"origin not ascii",
       {header("Origin", "https://" + non_ascii)},
       "Origin header value must be a string"},
      {"opaque origin", {header("Origin", "null")}, "Origin header is not a valid URL"},
      {"relative origin", {header("Origin", "/page")}, "Origin header is not a valid URL"},
      {"missing callback", {header("Varlo-Callback", std::nullopt)}, "missing Varlo-Callback header"},
      {"callback not ascii",
       {header("Varlo-Callback", non_ascii)},
       "Varlo callback header value must be a string"},
      {"callback too large",
       {header("Varlo-Callback", "4294967296")},
       "Varlo callback header value must be a numeric string"},
      {"callback negative",
       {header("Varlo-Callback", "-1")},
       "Varlo callback header value must be a numeric string"},
      {"callback empty",
       {header("Varlo-Callback", "")},
       "Varlo callback header value must be a numeric string"},
      {"callback plus only",
       {header("Varlo-Callback", "+")},
       "Varlo callback header value must be a numeric string"},
      {"callback two signs",
       {header("Varlo-Callback", "++1")},
       "Varlo callback header value must be a numeric string"},
      {"callback before error",
       {header("Varlo-Callback", std::nullopt), header("Varlo-Error", std::nullopt)},
       "missing Varlo-Callback header"},
      {"missing error", {header("Varlo-Error", std::nullopt)}, "missing Varlo-Error header"},
      {"error not ascii", {header("Varlo-Error", non_ascii)}, "Varlo error header value must be a string"},
      {"error not numeric",
       {header("Varlo-Error", "1.5")},
       "Varlo error header value must be a numeric string"},
      {"json with charset",
       {header("Content-Type", "application/json; charset=utf-8")},
       "content type application/json; charset=utf-8 is not implemented"},
      {"octet stream with a parameter",
       {header("Content-Type", "application/octet-stream;x=1")},
       "content type application/octet-stream; x=1 is not implemented"},
      {"text body", {header("Content-Type", "text/plain")}, "content type text/plain is not implemented"},
      {"body checked last",
       {header("Content-Type", "text/plain"), header("Varlo-Error", std::nullopt)},
       "missing Varlo-Error header"},
  };
  for (const auto& c : cases) {
    // A fresh request for each case, since parsing consumes it and the changes of one case must
    // not leak into the next.
    auto request = valid_request();
    for (const auto& change : c.changes) change(request);
    const auto parsed = parse_ipc_request(std::move(request));
    // Stops the test on an unexpected success, because there is no error to read from a parsed
    // call.
    ASSERT_FALSE(parsed) << c.what;
    EXPECT_EQ(parsed.error(), c.text) << c.what;
  }
}

// The unknown X-Extra header must come through, found under another case, and the count of 6 is
// the baseline's five plus this one: parsing drops no header.
TEST(IpcRequestTest, ReadsAValidCall) {
  auto request = valid_request();
  request.headers.emplace_back("X-Extra", "kept");
  const auto parsed = parse_ipc_request(std::move(request));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->command, "plugin:webview|print");
  EXPECT_EQ(parsed->callback, 1u);
  EXPECT_EQ(parsed->error, 2u);
  EXPECT_EQ(parsed->invoke_key, "abcdefghijklmnopqrst");
  // The origin is held as a parsed URL, so its text gains the root path's slash that the header
  // did not have.
  EXPECT_EQ(parsed->origin.href(), "https://app.talvenor.com/");
  EXPECT_EQ(std::get<nlohmann::json>(parsed->body), nlohmann::json({{"a", 1}}));
  ASSERT_NE(find_header(parsed->headers, "x-extra"), nullptr);
  EXPECT_EQ(parsed->headers.size(), 6u);
}

// The host and the query play no part in the command. A percent sign without two hex digits after
// it stays as written, while a decoded byte that is not UTF-8, such as %FF, becomes U+FFFD, the
// bytes EF BF BD. The expected strings are split after an escape because a following "e" or "b"
// would be read as another hex digit.
TEST(IpcRequestTest, CommandIsThePercentDecodedPath) {
  const struct {
    std::string_view uri;
    std::string_view command;
  } cases[] = {
      {"ipc://localhost/plugin%3Awebview%7Cprint", "plugin:webview|print"},
      {"ipc://elsewhere/plugin:path|resolve?ignored=1", "plugin:path|resolve"},
      {"ipc://localhost/100%", "100%"},
      {"ipc://localhost/%zz%4", "%zz%4"},
      {"ipc://localhost/gr%C3%B6%C3%9Fe",
       "gr\xC3\xB6\xC3\x9F"
       "e"},
      {"ipc://localhost/bad%FFbyte",
       "bad\xEF\xBF\xBD"
       "byte"},
      {"ipc://localhost/", ""},
  };
  for (const auto& c : cases) {
    auto request = valid_request();
    request.uri = std::string(c.uri);
    const auto parsed = parse_ipc_request(std::move(request));
    ASSERT_TRUE(parsed) << c.uri;
    EXPECT_EQ(parsed->command, c.command) << c.uri;
  }
}

// A missing type means raw bytes, not JSON. The type is matched without regard to case or
// surrounding blanks, and an empty JSON body stands for an empty object.
TEST(IpcRequestTest, BodyFollowsTheContentType) {
  // Not valid JSON, so a case that wrongly went to the JSON reader would fail instead of passing
  // by luck.
  const std::vector<std::uint8_t> binary = {0, 255, '{', 10};
  const struct {
    std::optional<std::string> content_type;
    std::vector<std::uint8_t> body;
    std::optional<nlohmann::json> json;  // none: raw bytes expected unchanged
  } cases[] = {
      {std::nullopt, binary, std::nullopt},
      {"application/octet-stream", binary, std::nullopt},
      {"caf\xC3\xA9/x", binary, std::nullopt},  // not visible ASCII: counts as raw bytes
      {"Application/JSON", bytes("[1,2]"), nlohmann::json::array({1, 2})},
      {" application/json ", bytes("\"x\""), nlohmann::json("x")},
      {"application/json", {}, nlohmann::json::object()},
      // JSON lets a name repeat; the last value counts.
      {"application/json", bytes(R"({"a":1,"b":{"c":1,"c":2},"a":3})"),
       nlohmann::json{{"a", 3}, {"b", {{"c", 2}}}}},
  };
  for (const auto& c : cases) {
    auto request = valid_request();
    // With nullopt this removes the application/json that the baseline carries.
    set_header(request, "Content-Type", c.content_type);
    request.body = c.body;
    const auto parsed = parse_ipc_request(std::move(request));
    ASSERT_TRUE(parsed) << c.content_type.value_or("(none)");
    if (c.json) {
      EXPECT_EQ(std::get<nlohmann::json>(parsed->body), *c.json);
    } else {
      // std::get throws if the body holds the other alternative, so this checks the kind of body
      // as well as its bytes.
      EXPECT_EQ(std::get<std::vector<std::uint8_t>>(parsed->body), c.body);
    }
  }
}

// Covers input cut short, a repeated name without a value, text after the end and a byte that is
// not UTF-8. Only the position is looked for here; the exact wording is pinned by the reader's own
// tests.
TEST(IpcRequestTest, JsonBodyErrorsAreTheReadersText) {
  for (const std::string_view body : {"{", "{\"a\":1,\"a\"}", "[1] 2", "\xFF"}) {
    auto request = valid_request();
    request.body = bytes(body);
    const auto parsed = parse_ipc_request(std::move(request));
    ASSERT_FALSE(parsed) << body;
    EXPECT_NE(parsed.error().find("line 1"), std::string::npos) << parsed.error();
  }
}

// The accepted side of the limits in FailuresInParseOrder: one leading plus and leading zeros are
// allowed, and 4294967295, which is 2^32 - 1, is the largest id.
TEST(IpcRequestTest, CallbackValues) {
  const struct {
    std::string_view text;
    CallbackId id;
  } cases[] = {{"+7", 7}, {"0", 0}, {"007", 7}, {"4294967295", 4294967295u}};
  for (const auto& c : cases) {
    auto request = valid_request();
    set_header(request, "varlo-callback", std::string(c.text));  // header names ignore case
    const auto parsed = parse_ipc_request(std::move(request));
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->callback, c.id);
  }
}

}  // namespace
}  // namespace talvenor::bridge
