// Prints, for each corpus entry, the URL fields that the URL class of a
// browser-grade JavaScript engine exposes, one JSON object per line, so the
// comparison script can set them side by side.
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "url/url.hpp"

namespace {

using talvenor::url::Url;

// An entry without a base parses its input alone. An empty string is still a base and gets parsed
// as one.
struct Entry {
  std::string input;
  std::optional<std::string> base;
};

// Takes three shapes: "a:b", ["a:b", BASE] and {"input": "a:b", "base": BASE}. A null base counts
// as absent. A missing or non-string input makes the JSON library throw, and main does not catch
// it.
Entry read_entry(const nlohmann::json& item) {
  if (item.is_string()) return {item.get<std::string>(), std::nullopt};
  if (item.is_array()) {
    Entry entry{item.at(0).get<std::string>(), std::nullopt};
    if (item.size() > 1 && !item.at(1).is_null()) entry.base = item.at(1).get<std::string>();
    return entry;
  }
  Entry entry{item.at("input").get<std::string>(), std::nullopt};
  if (item.contains("base") && !item.at("base").is_null()) entry.base = item.at("base").get<std::string>();
  return entry;
}

nlohmann::json fields(const Url& url) {
  // With a port, host and hostname differ: example.org and 8080 give "example.org:8080" and
  // "example.org".
  std::string host(url.host().value_or(""));
  if (url.port()) host += ":" + std::to_string(*url.port());
  // An absent part and an empty one both end up as "", so a bare "?" or "#" shows in href at most,
  // as in the URL API.
  const auto query = url.query().value_or("");
  const auto fragment = url.fragment().value_or("");
  return {
      {"href", url.href()},
      {"protocol", std::string(url.scheme()) + ":"},
      {"username", url.username()},
      {"password", url.password()},
      {"host", host},
      {"hostname", url.host().value_or("")},
      {"port", url.port() ? std::to_string(*url.port()) : std::string()},
      {"pathname", url.path()},
      {"search", query.empty() ? std::string() : "?" + std::string(query)},
      {"hash", fragment.empty() ? std::string() : "#" + std::string(fragment)},
      {"origin", url.origin().serialize()},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: url_dump CORPUS.json\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    std::cerr << "url_dump: cannot read " << argv[1] << "\n";
    return 2;
  }
  // With exceptions off, malformed JSON yields a discarded value, which is no array and so meets
  // the same check.
  const auto corpus = nlohmann::json::parse(file, nullptr, false);
  if (!corpus.is_array()) {
    std::cerr << "url_dump: " << argv[1] << " is not a JSON array\n";
    return 2;
  }
  for (const auto& item : corpus) {
    const Entry entry = read_entry(item);
    std::optional<Url> base;
    bool failure = false;
    // A base that fails to parse fails the entry, and the input is then not tried.
    if (entry.base) {
      auto parsed = Url::parse(*entry.base);
      if (parsed) {
        base = std::move(*parsed);
      } else {
        failure = true;
      }
    }
    nlohmann::json line = {{"failure", true}};
    if (!failure) {
      const auto url = base ? Url::parse(entry.input, *base) : Url::parse(entry.input);
      if (url) {
        line = fields(*url);
        // Set after the assignment, which replaces the whole object.
        line["failure"] = false;
      }
    }
    // Invalid UTF-8 is printed as U+FFFD, where the default handler would throw.
    std::cout << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  }
  return 0;
}
