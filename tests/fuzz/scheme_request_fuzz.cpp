// Fuzz entry point for the reading of "ipc" scheme requests. The input is
// the request as text: the URI on the first line, then "Name: value" header
// lines, an empty line, and the body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/text/utf8.hpp"
#include "bridge/transport/ipc_request.hpp"
#include "fuzz_text.hpp"

namespace {

talvenor::platform::SchemeRequest request_of(std::string_view input) {
  using talvenor::fuzz::take_line;
  talvenor::platform::SchemeRequest request;
  request.method = "POST";
  request.uri = std::string(take_line(input));
  while (!input.empty()) {
    const std::string_view header = take_line(input);
    if (header.empty()) break;
    request.headers.push_back(talvenor::fuzz::header_of(header));
  }
  request.body = std::vector<std::uint8_t>(input.begin(), input.end());
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto message = talvenor::bridge::parse_ipc_request(request_of(talvenor::fuzz::text_of(data, size)));
  if (message) {
    // The command always reaches the router as valid UTF-8.
    if (!talvenor::bridge::is_valid_utf8(message->command)) __builtin_trap();
  } else if (message.error().empty()) {
    __builtin_trap();
  }
  return 0;
}
