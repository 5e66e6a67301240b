// The shell's own uses of the URL parser. Conformance as a whole is checked
// by the differential test in tests/url against node's URL class.
#include "url/url.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace talvenor::url {
namespace {

// Written in its normalised form, with the slash and without a port, so that it can be compared
// with href() directly.
constexpr std::string_view kEntry = "https://app.talvenor.com/";

// ASSERT macros need a function returning void, so a failed parse is recorded with EXPECT and an
// empty Url is returned. The calling test then runs on, and its later failures may only follow
// from this one.
Url parse_ok(std::string_view text) {
  auto url = Url::parse(text);
  EXPECT_TRUE(url.has_value()) << text << ": " << (url ? "" : url.error().message);
  return url ? *url : Url{};
}

TEST(Url, DefaultPortCountsAsNoPort) {
  struct Case {
    std::string_view text;
    std::optional<uint16_t> port;
    uint16_t port_or_default;
    bool same_origin_as_entry;
  };
  // A port equal to the scheme's default is dropped on parsing: "0443" reads as 443, the default
  // of https, so port() is absent and the origin matches. The same 443 under http is kept, since
  // the default there is 80. varlo has no default, so port_or_default() falls back to 0.
  const Case cases[] = {
      {"https://app.talvenor.com/", std::nullopt, 443, true},
      {"https://app.talvenor.com:443/x?y", std::nullopt, 443, true},
      {"HTTPS://APP.TALVENOR.COM:0443/", std::nullopt, 443, true},
      {"https://app.talvenor.com:8443/", 8443, 8443, false},
      {"http://app.talvenor.com/", std::nullopt, 80, false},
      {"http://app.talvenor.com:443/", 443, 443, false},
      {"varlo://localhost:443/", 443, 443, false},
      {"varlo://localhost/", std::nullopt, 0, false},
  };
  const Origin entry = parse_ok(kEntry).origin();
  for (const auto& c : cases) {
    const Url url = parse_ok(c.text);
    EXPECT_EQ(url.port(), c.port) << c.text;
    EXPECT_EQ(url.port_or_default(), c.port_or_default) << c.text;
    EXPECT_EQ(url.origin() == entry, c.same_origin_as_entry) << c.text;
  }
  EXPECT_EQ(parse_ok("https://app.talvenor.com:443/").href(), kEntry);
  EXPECT_EQ(entry.serialize(), "https://app.talvenor.com");
  EXPECT_EQ(parse_ok("https://app.talvenor.com:8443/").origin().serialize(), "https://app.talvenor.com:8443");
}

TEST(Url, DomainIsAbsentForAddressesAndPresentForNamedHosts) {
  struct Case {
    std::string_view text;
    HostKind kind;
    std::optional<std::string_view> domain;
  };
  const Case cases[] = {
      {"https://app.talvenor.com/", HostKind::domain, "app.talvenor.com"},
      {"http://127.0.0.1/", HostKind::ipv4, std::nullopt},
      {"http://0x7f.1/", HostKind::ipv4, std::nullopt},
      {"http://[::1]/", HostKind::ipv6, std::nullopt},
      // Non-special hosts are opaque; a name counts as a domain, an address does not.
      {"varlo://localhost", HostKind::opaque, "localhost"},
      {"varlo://localhost/index.html", HostKind::opaque, "localhost"},
      {"varlo://127.0.0.1", HostKind::opaque, std::nullopt},
      {"varlo://0x7f.1/", HostKind::opaque, std::nullopt},
      {"varlo://1.2.3.08/", HostKind::opaque, std::nullopt},
      {"varlo://[::1]", HostKind::ipv6, std::nullopt},
      {"varlo:///x", HostKind::empty, std::nullopt},
      {"file:///tmp/x", HostKind::empty, std::nullopt},
      {"about:blank", HostKind::none, std::nullopt},
  };
  for (const auto& c : cases) {
    const Url url = parse_ok(c.text);
    EXPECT_EQ(url.host_kind(), c.kind) << c.text;
    EXPECT_EQ(url.domain(), c.domain) << c.text;
  }
  // host() gives the text whatever its kind, also where domain() is absent.
  EXPECT_EQ(parse_ok("varlo://localhost").host(), "localhost");
  EXPECT_EQ(parse_ok("http://127.0.0.1/").host(), "127.0.0.1");
  EXPECT_EQ(parse_ok("varlo://127.0.0.1").host(), "127.0.0.1");
}

TEST(Url, TextsThatAreNotAbsoluteUrlsFailAsValues) {
  for (std::string_view text :
       {"null", "", "settings", "//host/p", "http://", "https://app.talvenor.com:65536/", "http://[::1/",
        "http://a b/", "http://1.2.3.256/"}) {
    const auto url = Url::parse(text);
    // An ASSERT, because error() may only be read when there is no value.
    ASSERT_FALSE(url.has_value()) << text;
    EXPECT_FALSE(url.error().message.empty()) << text;
  }
}

TEST(Url, AppRelativePathsResolveAgainstTheBase) {
  struct Case {
    std::string_view base;
    std::string_view input;
    std::string_view href;
  };
  // An empty input keeps the base's path and query but drops its fragment, while
  // "//other.example/p" takes only the scheme. At the root ".." has nothing to remove. A base
  // without a path still gives "/settings", and an input with a scheme of its own ignores the
  // base.
  const Case cases[] = {
      {kEntry, "settings", "https://app.talvenor.com/settings"},
      {kEntry, "index.html", "https://app.talvenor.com/index.html"},
      {kEntry, "../x/./y?q#f", "https://app.talvenor.com/x/y?q#f"},
      {"https://app.talvenor.com/a/b?q#f", "", "https://app.talvenor.com/a/b?q"},
      {"https://app.talvenor.com/a/b", "//other.example/p", "https://other.example/p"},
      {"varlo://localhost", "settings", "varlo://localhost/settings"},
      {"varlo://localhost", "index.html", "varlo://localhost/index.html"},
      {kEntry, "about:blank", "about:blank"},
      {kEntry, "data:text/html,<b>x</b>", "data:text/html,<b>x</b>"},
  };
  for (const auto& c : cases) {
    const Url base = parse_ok(c.base);
    const auto url = Url::parse(c.input, base);
    ASSERT_TRUE(url.has_value()) << c.input;
    EXPECT_EQ(url->href(), c.href) << c.input << " against " << c.base;
  }
  // A base with an opaque path serves only a fragment.
  const Url blank = parse_ok("about:blank");
  EXPECT_FALSE(Url::parse("settings", blank).has_value());
  EXPECT_EQ(Url::parse("#top", blank)->href(), "about:blank#top");
}

TEST(Url, OpaquePathsAndTheirOrigins) {
  const Url blank = parse_ok("about:blank");
  EXPECT_TRUE(blank.has_opaque_path());
  EXPECT_EQ(blank.scheme(), "about");
  EXPECT_EQ(blank.path(), "blank");
  EXPECT_FALSE(blank.host().has_value());

  const Url data = parse_ok("DATA:text/plain,a b?c#d");
  EXPECT_EQ(data.scheme(), "data");
  EXPECT_TRUE(data.has_opaque_path());
  EXPECT_EQ(data.query(), "c");
  EXPECT_EQ(data.fragment(), "d");

  // Opaque origins serialise as "null" and equal nothing, not even themselves.
  for (std::string_view text : {"about:blank", "data:,x", "varlo://localhost/", "file:///x"}) {
    const Origin origin = parse_ok(text).origin();
    EXPECT_TRUE(origin.opaque) << text;
    EXPECT_EQ(origin.serialize(), "null") << text;
    EXPECT_FALSE(origin == origin) << text;
  }
  // A blob URL takes the origin of the URL in its path, so this one is not opaque and can equal
  // another.
  EXPECT_EQ(parse_ok("blob:https://app.talvenor.com/uuid").origin(), parse_ok(kEntry).origin());
}

TEST(Url, BridgeRequestUrlKeepsTheEncodedCommandInItsPath) {
  const Url url = parse_ok("ipc://localhost/plugin%3Awebview%7Cprint");
  EXPECT_EQ(url.scheme(), "ipc");
  EXPECT_EQ(url.host(), "localhost");
  // path() does not decode: %3A and %7C stay as written, so whoever wants "plugin:webview|print"
  // has to decode it.
  EXPECT_EQ(url.path(), "/plugin%3Awebview%7Cprint");
  EXPECT_FALSE(url.query().has_value());
  EXPECT_FALSE(url.is_special());
}

TEST(Url, ComponentsDistinguishAbsentFromEmpty) {
  // The last "@" ends the credentials, so the password is "p@ss" and its own "@" becomes %40,
  // while the existing %20 is not encoded twice. A bare "?" or "#" gives an empty string, not an
  // absent one; the user name and password are empty in both cases.
  const Url full = parse_ok("http://us%20er:p@ss@h:81/p?#");
  EXPECT_EQ(full.username(), "us%20er");
  EXPECT_EQ(full.password(), "p%40ss");
  EXPECT_EQ(full.port(), 81);
  EXPECT_EQ(full.query(), "");
  EXPECT_EQ(full.fragment(), "");

  const Url bare = parse_ok("http://h");
  EXPECT_EQ(bare.href(), "http://h/");
  EXPECT_EQ(bare.username(), "");
  EXPECT_EQ(bare.password(), "");
  EXPECT_FALSE(bare.query().has_value());
  EXPECT_FALSE(bare.fragment().has_value());
}

TEST(Url, PathsEncodeCaretAndOpaquePathsTheSpaceBeforeAQueryOrFragment) {
  struct Case {
    std::string_view text;
    std::string_view href;
  };
  // "sc:/^" starts with a slash and so has an ordinary path, where the caret is encoded; "sc:^" is
  // opaque. Of several spaces before "?" or "#" only the last is encoded, so "a  ?q" gives "a
  // %20?q". Left bare, it would be trimmed as trailing space if the query were removed and the
  // text parsed again.
  const Case cases[] = {
      {"http://h/a^b", "http://h/a%5Eb"},
      {"sc://h/^", "sc://h/%5E"},
      {"sc:/^", "sc:/%5E"},
      {"file:///^", "file:///%5E"},
      {"http://u^:p^@h/^?^#^", "http://u%5E:p%5E@h/%5E?^#^"},  // queries and fragments keep it
      {"sc:^", "sc:^"},                                        // so do opaque paths
      {"sc:a ?q", "sc:a%20?q"},
      {"sc:a #f", "sc:a%20#f"},
      {"sc:a  ?q", "sc:a %20?q"},
      {"sc: ?q", "sc:%20?q"},
      {"sc:a b?q", "sc:a b?q"},
      {"sc:a \t?q", "sc:a%20?q"},  // after the tab is removed
      {"sc:a ?q #f", "sc:a%20?q%20#f"},
      {"data:text/html,a ?b", "data:text/html,a%20?b"},
      {"javascript:x #y", "javascript:x%20#y"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_ok(c.text).href(), c.href) << c.text;
  EXPECT_EQ(Url::parse("^", parse_ok("http://h/a/"))->href(), "http://h/a/%5E");
}

TEST(Url, MalformedUtf8IsReadAsReplacementCharacters) {
  // The literal is split because "b" is a hex digit and would be read as part of the \xFF escape.
  // Each bad sequence becomes U+FFFD, encoded as %EF%BF%BD: one for \xFF, one for the cut-off
  // \xC3, whose "#" still starts the fragment, and three for the surrogate \xED\xA0\x80, where
  // every byte fails by itself.
  EXPECT_EQ(parse_ok("http://h/a\xFF"
                     "b?\xC3#\xED\xA0\x80")
                .href(),
            "http://h/a%EF%BF%BDb?%EF%BF%BD#%EF%BF%BD%EF%BF%BD%EF%BF%BD");
  // A sequence cut off after two good bytes counts as one replacement. An opaque host may hold it
  // percent-encoded, whereas a domain may not contain U+FFFD, so the http URL below fails.
  EXPECT_EQ(parse_ok("sc://\xE2\x82/").host(), "%EF%BF%BD");
  EXPECT_FALSE(Url::parse("http://\xFF.com/").has_value());
}

}  // namespace
}  // namespace talvenor::url
