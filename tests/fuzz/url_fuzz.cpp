// Fuzz entry point for the URL parser. An input without a line break is
// parsed alone; otherwise its first line is parsed as the base and the rest
// against it (so the rest may hold further line breaks, which the parser
// strips).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_text.hpp"
#include "url/url.hpp"

namespace {

using talvenor::url::Url;

// What holds for every URL the parser returns.
void check(const Url& url) {
  // Serialising and parsing again gives the same URL.
  const auto again = Url::parse(url.href());
  if (!again || again->href() != url.href()) __builtin_trap();
  // The parts are views into the serialisation; touch each of them.
  std::size_t length =
      url.scheme().size() + url.username().size() + url.password().size() + url.path().size();
  length +=
      url.host().value_or("").size() + url.query().value_or("").size() + url.fragment().value_or("").size();
  if (length > url.href().size()) __builtin_trap();
  (void)url.domain();
  (void)url.port_or_default();
  if (url.origin().serialize().empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input = talvenor::fuzz::text_of(data, size);
  if (input.find('\n') == std::string_view::npos) {
    if (const auto url = Url::parse(input)) check(*url);
    return 0;
  }
  const auto base = Url::parse(talvenor::fuzz::take_line(input));
  if (!base) return 0;
  check(*base);
  if (const auto url = Url::parse(input, *base)) check(*url);
  return 0;
}
