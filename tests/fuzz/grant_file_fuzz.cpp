// Fuzz entry point for the reading of grant files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/access/access_authority.hpp"
#include "bridge/access/grant_file.hpp"
#include "fuzz_text.hpp"
#include "url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = talvenor::fuzz::text_of(data, size);
  auto tables = talvenor::bridge::read_grant_file(text);
  if (!tables) {
    // An error says what is wrong, at a place inside the text: a line of it,
    // and no more bytes of that line than it has (0 when none was read).
    const auto& error = tables.error();
    if (error.message.empty() || error.line == 0) __builtin_trap();
    std::string_view rest = text;
    for (std::size_t line = 1; line < error.line; ++line) {
      if (rest.find('\n') == std::string_view::npos) __builtin_trap();
      (void)talvenor::fuzz::take_line(rest);
    }
    if (error.column > talvenor::fuzz::take_line(rest).size()) __builtin_trap();
    return 0;
  }
  // Tables read from a file are ones the access authority accepts.
  static const auto base = talvenor::url::Url::parse("https://app.talvenor.com/");
  if (!base ||
      !talvenor::bridge::AccessAuthority::create({.base = *base, .app_schemes = {}}, std::move(*tables)))
    __builtin_trap();
  return 0;
}
