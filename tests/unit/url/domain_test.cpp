// Domains as browsers map them: all-ASCII domains lower-cased and nothing
// more, every other domain through UTS #46 with the bidi and joiner checks
// but without the hyphen and DNS length checks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "url/url.hpp"

namespace talvenor::url {
namespace {

struct Case {
  std::string_view input;                // the host as written after "http://"
  std::optional<std::string_view> host;  // serialised host, absent for a failure
};

std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const auto part : parts) text += part;
  return text;
}

void expect_hosts(const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const auto url = Url::parse(joined({"http://", c.input, "/"}));
    if (!c.host) {
      EXPECT_FALSE(url.has_value()) << c.input << " gave " << url->href();
      continue;
    }
    ASSERT_TRUE(url.has_value()) << c.input << ": " << url.error().message;
    EXPECT_EQ(url->host(), *c.host) << c.input;
  }
}

TEST(Domain, AnAllAsciiDomainIsOnlyLowerCased) {
  const std::string long_label = joined({std::string(64, 'a'), ".com"});
  expect_hosts({
      {"XN--ZZ.com", "xn--zz.com"},  // not Punycode, kept
      {"xn--", "xn--"},
      {"a.xn--", "a.xn--"},
      {"xn--abc-.com", "xn--abc-.com"},  // decodes to plain ASCII, kept
      {"xn--xn---8qa", "xn--xn---8qa"},  // decodes to "xn--ö", kept
      {"xn--9hb.com", "xn--9hb.com"},    // decodes to a label that breaks the bidi rule, kept
      {"%78n--zz", "xn--zz"},            // ASCII once percent-decoded
      {"ab--c.-a-", "ab--c.-a-"},
      {long_label, long_label},
      {"xn--a.0x1", std::nullopt},  // still ends in a number
      {"a%25b", std::nullopt},      // still no forbidden domain code point
  });
}

TEST(Domain, OtherDomainsMapAsBrowsersMapThem) {
  // Labels whose ASCII forms pass 63 bytes, one as an A-label.
  const std::string x60(60, 'x');
  const std::string long_unicode = joined({x60, "\u00F6"});
  const std::string long_a_label = joined({"xn--", x60, "-n6f"});
  const std::string a64(64, 'a');
  const std::string long_ascii = joined({a64, ".\u00F6"});
  const std::string long_ascii_mapped = joined({a64, ".xn--nda"});
  expect_hosts({
      // emoji and symbols
      {"\U0001F4A9.la", "xn--ls8h.la"},
      {"\u2603.net", "xn--n3h.net"},
      {"\u2764\uFE0F.com", "xn--qei.com"},  // the variation selector maps to nothing
      {"\u2474.com", "(1).com"},            // mapped to ASCII punctuation that is no forbidden code point
      // right-to-left labels that keep the bidi rule
      {"\u0645\u062B\u0627\u0644.\u0625\u062E\u062A\u0628\u0627\u0631", "xn--mgbh0fb.xn--kgbechtv"},
      {"\u0639\u0631\u0628\u064A1.com", "xn--1-0mc0a5a6f.com"},
      {"\u05D0-\u05D1.com", "xn----zhce.com"},
      // neither hyphens nor lengths are checked
      {"ab--\u00FC.com", "xn--ab---3ra.com"},
      {"-\u00F6-", "xn-----fka"},
      {long_unicode, long_a_label},
      {long_ascii, long_ascii_mapped},
      {"\u00F6..com", "xn--nda..com"},
      // joiners where their context allows them
      {"\u0915\u094D\u200D\u0937.com", "xn--11b2ezcw70k.com"},
      {"\u0628\u200C\u0628.com", "xn--ngba799q.com"},
      // non-transitional: deviations are kept
      {"fa\u00DF.de", "xn--fa-hia.de"},
      {"\u03C2.com", "xn--3xa.com"},
      {"\u1E9E.de", "xn--zca.de"},  // capital sharp s maps to U+00DF
      // the full stops UTS #46 maps to "."
      {"\u00F6\u3002com\uFF0E", "xn--nda.com."},
      // an A-label among other code points is checked
      {"XN--ab-gka.\u00F6", "xn--ab-gka.xn--nda"},
      {"xn--ls8h.\u00F6", "xn--ls8h.xn--nda"},
  });
}

TEST(Domain, OtherDomainsThatUts46Refuses) {
  expect_hosts({
      {"\u0661.com", std::nullopt},  // a right-to-left label starting with a digit
      {"1\u0639\u0631\u0628\u064A.com", std::nullopt},
      {"abc\u05D0.com", std::nullopt},   // a left-to-right label with a right-to-left letter
      {"1.\u05D0\u05D1", std::nullopt},  // a digit label in a right-to-left domain
      {"xn--9hb.\u00F6", std::nullopt},  // the decoded label breaks the bidi rule
      {"a\u200Cb.com", std::nullopt},    // a joiner out of context
      {"\u0301a.com", std::nullopt},     // a leading combining mark
      {"xn--a.\u00F6", std::nullopt},    // not Punycode
      {"xn--.\u00F6", std::nullopt},
      {"xn--abc-.\u00F6", std::nullopt},      // decodes to plain ASCII
      {"xn--xn---8qa.\u00F6", std::nullopt},  // decodes to a label starting with "xn--"
      {"xn--\u00FC", std::nullopt},
      {"\u00F6\uFFFD.com", std::nullopt},
      {"%C3%B6%FF.com", std::nullopt},  // not UTF-8 once percent-decoded
      {"\u00F6%00.com", std::nullopt},
      {"\u00AD", std::nullopt},    // maps to nothing
      {"\u00F6.1", std::nullopt},  // ends in a number
  });
}

}  // namespace
}  // namespace talvenor::url
