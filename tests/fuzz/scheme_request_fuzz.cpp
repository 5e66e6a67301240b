// Fuzz entry point for the reading of "ipc" scheme requests. The input is
// the request as text: the URI on the first line, then "Name: value" header
// lines, an empty line, and the body.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/ipc_request.hpp"
#include "bridge/utf8.hpp"

namespace {

talvenor::platform::SchemeRequest request_of(std::string_view input) {
  talvenor::platform::SchemeRequest request;
  request.method = "POST";
  auto line = [&input]() {
    const std::size_t end = input.find('\n');
    const std::string_view read = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return read;
  };
  request.uri = std::string(line());
  while (!input.empty()) {
    const std::string_view header = line();
    if (header.empty()) break;
    const std::size_t colon = header.find(": ");
    if (colon == std::string_view::npos) {
      request.headers.emplace_back(std::string(header), "");
    } else {
      request.headers.emplace_back(std::string(header.substr(0, colon)),
                                   std::string(header.substr(colon + 2)));
    }
  }
  request.body.assign(input.begin(), input.end());
  return request;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto message = talvenor::bridge::parse_ipc_request(request_of(input));
  if (message) {
    // The command always reaches the router as valid UTF-8.
    if (!talvenor::bridge::is_valid_utf8(message->command)) __builtin_trap();
  } else if (message.error().empty()) {
    __builtin_trap();
  }
  return 0;
}
