/*
 * Checks who may call which command: how a page URL is classed as the application's own or remote,
 * how the tables of allowed and denied grants are searched for a command, and how the gate turns
 * that into a pass or a refusal text. The tests build an `AccessAuthority` from a base URL and
 * hand-made or shipped tables, classify a page, and then ask for grants or for the gate's verdict.
 * The last tests cover the glob patterns on their own, both matching and refusal of malformed
 * sets.
 */
#include "bridge/access/access_authority.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace talvenor::bridge {
namespace {

// Unwraps the result without a check, so the texts given to it must parse.
url::Url parse(std::string_view text) { return url::Url::parse(text).value(); }

// Defaults to empty tables and an https base. Creation is unwrapped here, so tables with a
// malformed pattern can't go through this helper; the test for those calls `create` itself.
AccessAuthority authority(AccessTables tables = {}, std::string_view base = "https://app.talvenor.com/",
                          std::vector<std::string> app_schemes = {}) {
  return AccessAuthority::create(OwnPages{.base = parse(base), .app_schemes = std::move(app_schemes)},
                                 std::move(tables))
      .value();
}

// Applies to the application's own pages. The first list is matched against window labels and the
// second against webview labels.
CommandGrant local_grant(std::vector<std::string> windows, std::vector<std::string> webviews) {
  return CommandGrant{
      .scope = {}, .windows = std::move(windows), .webviews = std::move(webviews), .context = LocalContext{}};
}

// Applies to pages whose URL fits the pattern. The default window list `*` fits any label, so in
// these tests it is the page that decides.
CommandGrant remote_grant(std::string url_pattern, std::vector<std::string> windows = {"*"}) {
  return CommandGrant{.scope = {},
                      .windows = std::move(windows),
                      .webviews = {},
                      .context = RemoteContext{std::move(url_pattern)}};
}

struct OwnPageCase {
  std::string_view url;
  bool own;
};

TEST(AccessAuthorityTest, OwnPageRule) {
  const AccessAuthority access = authority();
  const OwnPageCase cases[] = {
      {"https://app.talvenor.com/", true},
      {"https://app.talvenor.com/plans/42?view=week#today", true},
      {"https://app.talvenor.com:443/other", true},  // the default port is no port
      {"https://app.talvenor.com:8443/", false},
      {"http://app.talvenor.com/", false},
      {"https://other.talvenor.com/", false},
      {"varlo://localhost", true},
      {"varlo://localhost/index.html", true},
      {"varlo://127.0.0.1", false},
      {"varlo://otherhost", false},
      {"ipc://localhost/", false},
      {"about:blank", false},
  };
  for (const auto& c : cases) EXPECT_EQ(access.is_own_page(parse(c.url)), c.own) << c.url;
}

TEST(AccessAuthorityTest, BaseWithOpaquePathMatchesNothingButTheAppScheme) {
  const AccessAuthority access = authority({}, "mailto:someone@example.com");
  // Such a URL isn't recognised even when it is identical to the base.
  EXPECT_FALSE(access.is_own_page(parse("mailto:someone@example.com")));
  EXPECT_TRUE(access.is_own_page(parse("varlo://localhost/")));
}

TEST(AccessAuthorityTest, SchemesRegisteredApplicationWideAreOwn) {
  const AccessAuthority access = authority({}, "varlo://localhost", {"asset"});
  // For a registered scheme the host plays no part, unlike `varlo`, where it must be `localhost`.
  EXPECT_TRUE(access.is_own_page(parse("asset://anything/at/all")));
  EXPECT_FALSE(access.is_own_page(parse("https://app.talvenor.com/")));
}

// One command with four grants, asked for from three kinds of page, shows what each part of a
// grant contributes to the match.
TEST(AccessAuthorityTest, ResolveKeepsMatchingGrantsInTableOrder) {
  AccessTables tables;
  tables.allowed["plugin:window|close"] = {
      local_grant({"main"}, {}),
      local_grant({}, {"side-*"}),
      local_grant({"other"}, {"other"}),
      remote_grant("https://partner.example/*"),
  };
  const AccessAuthority access = authority(std::move(tables));
  const CallOrigin local = access.classify(parse("https://app.talvenor.com/"));
  const CallOrigin partner = access.classify(parse("https://partner.example/page"));
  const CallOrigin stranger = access.classify(parse("https://stranger.example/page"));

  // Window `main` fits the first grant and webview `side-1` fits the second, so a fit in either
  // list is enough. The third fits neither label, and the fourth is for remote pages.
  auto grants = access.resolve("plugin:window|close", "main", "side-1", local);
  ASSERT_TRUE(grants);
  EXPECT_EQ(grants->size(), 2u);
  EXPECT_EQ((*grants)[0].windows, std::vector<std::string>{"main"});
  EXPECT_EQ((*grants)[1].webviews, std::vector<std::string>{"side-*"});

  // Refusals for three separate reasons: no label fits, the command has no entry, and the page
  // fits no remote pattern.
  EXPECT_FALSE(access.resolve("plugin:window|close", "nowhere", "nowhere", local));
  EXPECT_FALSE(access.resolve("plugin:window|hide", "main", "main", local));
  EXPECT_FALSE(access.resolve("plugin:window|close", "main", "main", stranger));
  // The local grant for `main` fits the label but not the page, so just the remote grant is left.
  grants = access.resolve("plugin:window|close", "main", "main", partner);
  ASSERT_TRUE(grants);
  ASSERT_EQ(grants->size(), 1u);
  EXPECT_TRUE(std::holds_alternative<RemoteContext>((*grants)[0].context));
}

TEST(AccessAuthorityTest, DenialWithMatchingContextWinsWhateverItsPatterns) {
  AccessTables tables;
  tables.allowed["plugin:app|version"] = {local_grant({"*"}, {}), remote_grant("*")};
  // The pattern doesn't fit `main`, the window used below, yet the denial still holds: for denials
  // only the context counts.
  tables.denied["plugin:app|version"] = {local_grant({"does-not-matter"}, {})};
  const AccessAuthority access = authority(std::move(tables));
  EXPECT_FALSE(
      access.resolve("plugin:app|version", "main", "main", access.classify(parse("varlo://localhost"))));
  // The denial's context is local, so a remote page still finds its grant.
  EXPECT_TRUE(
      access.resolve("plugin:app|version", "main", "main", access.classify(parse("https://x.example/"))));
}

struct GateCase {
  std::string_view command;
  std::string_view page;
  // Holds the complete error text, which repeats the command as it was given.
  std::optional<std::string_view> refusal;  // none: the call passes
};

// With these tables the plugin commands tried here are refused even on an own page. The channel
// fetch passes from any page, but only under its exact name: a further `|more` is refused. The
// unprefixed `save_plan` depends on the page being own.
TEST(AccessAuthorityTest, GateWithTheShippedTables) {
  const AccessAuthority access = authority(shipped_access_tables());
  const GateCase cases[] = {
      {"plugin:webview|print", "https://app.talvenor.com/",
       "Command plugin:webview|print not allowed by ACL"},
      {"plugin:event|listen", "https://app.talvenor.com/", "Command plugin:event|listen not allowed by ACL"},
      {"plugin:window", "https://app.talvenor.com/", "Command plugin:window not allowed by ACL"},
      {"plugin:nosuch|thing", "varlo://localhost", "Command plugin:nosuch|thing not allowed by ACL"},
      {"plugin:__VARLO_CHANNEL__|fetch", "https://app.talvenor.com/", std::nullopt},
      {"plugin:__VARLO_CHANNEL__|fetch", "https://stranger.example/", std::nullopt},
      {"plugin:__VARLO_CHANNEL__|fetch|more", "https://app.talvenor.com/",
       "Command plugin:__VARLO_CHANNEL__|fetch|more not allowed by ACL"},
      {"save_plan", "https://app.talvenor.com/", std::nullopt},
      {"save_plan", "https://stranger.example/", "Command save_plan not allowed by ACL"},
  };
  for (const auto& c : cases) {
    const auto gate = access.gate(c.command, "main", "main", parse(c.page));
    if (c.refusal) {
      ASSERT_FALSE(gate) << c.command;
      EXPECT_EQ(gate.error(), *c.refusal);
    } else {
      ASSERT_TRUE(gate) << c.command;
      // A pass can come with no grants at all, so callers must tell a refusal by the result and
      // not by an empty list.
      EXPECT_TRUE(gate->empty());
    }
  }
}

TEST(AccessAuthorityTest, GateCarriesGrantsAndHonoursTheApplicationFlag) {
  AccessTables tables;
  tables.allowed["plugin:webview|print"] = {local_grant({"main"}, {})};
  // Turns off the free pass that an own page otherwise has for unprefixed commands.
  tables.application_grants = true;
  const AccessAuthority access = authority(std::move(tables));
  const auto own = parse("https://app.talvenor.com/");
  const auto granted = access.gate("plugin:webview|print", "main", "main", own);
  ASSERT_TRUE(granted);
  EXPECT_EQ(granted->size(), 1u);
  // The same command and page, but the label `side` doesn't fit the grant for `main`.
  EXPECT_FALSE(access.gate("plugin:webview|print", "side", "side", own));
  // With application grants declared, even an own page needs a grant for an unprefixed command.
  EXPECT_EQ(access.gate("save_plan", "main", "main", own).error(), "Command save_plan not allowed by ACL");
}

// Patterns are compiled when the authority is created, so a set that is never closed is reported
// there and not at the first call.
TEST(AccessAuthorityTest, InvalidPatternFailsCreation) {
  AccessTables tables;
  tables.allowed["plugin:x|y"] = {local_grant({"[main"}, {})};
  const auto created = AccessAuthority::create(
      OwnPages{.base = parse("varlo://localhost"), .app_schemes = {}}, std::move(tables));
  ASSERT_FALSE(created);
  // Only the presence of the pattern is checked, which leaves the wording around it free to
  // change.
  EXPECT_NE(created.error().find("[main"), std::string::npos);
}

struct GlobCase {
  std::string_view pattern;
  std::string_view text;
  bool matches;
};

// The pattern has to cover the whole text: `main` doesn't fit `main2`, and `a*b*c` fails on
// `axxbyy` because no `c` ends it. `?` takes exactly one character, so `ma?n` needs four and `man`
// fails. Within a set, a `]` right after the opening (or after `!`) is a member, and so is a `-`
// at the end.
TEST(GlobPatternTest, MatchesWholeLabels) {
  const GlobCase cases[] = {
      {"main", "main", true},
      {"main", "Main", false},
      {"main", "main2", false},
      {"ma?n", "main", true},
      {"ma?n", "man", false},
      {"?", "é", true},  // one character, not one byte
      {"*", "", true},
      {"*", "a/b/c", true},  // "/" is not special
      {"a*/c", "a/b/c", true},
      {"a*b*c", "axxbyyc", true},
      {"a*b*c", "axxbyy", false},
      {"*-panel", "side-panel", true},
      {"[abc]x", "bx", true},
      {"[abc]x", "dx", false},
      {"[a-c]x", "cx", true},
      {"[!a-c]x", "dx", true},
      {"[!a-c]x", "ax", false},
      {"[]]", "]", true},
      {"[!]]", "]", false},
      {"[a-]", "-", true},
      {"\\*", "\\x", true},  // the backslash is an ordinary character
      {"größe", "größe", true},
  };
  for (const auto& c : cases) {
    const auto glob = GlobPattern::compile(c.pattern);
    // Guards the dereference below; a pattern that fails to compile ends the whole table.
    ASSERT_TRUE(glob) << c.pattern;
    EXPECT_EQ(glob->matches(c.text), c.matches) << c.pattern << " vs " << c.text;
  }
}

// `[z-a]` is a reversed range. In `x[]` the `]` counts as the first member, so the set is never
// closed, just like `[abc` and `[!`.
TEST(GlobPatternTest, RefusesMalformedSets) {
  for (const std::string_view pattern : {"[abc", "[!", "[z-a]", "x[]"}) {
    EXPECT_FALSE(GlobPattern::compile(pattern)) << pattern;
  }
}

}  // namespace
}  // namespace talvenor::bridge
