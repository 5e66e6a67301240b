/*
 * Draws random bytes and turns them into the key's text, passing on a failure of either step as an
 * error string, so that no key exists without its full random bytes. The generate() without
 * arguments plugs in the kernel reader; the other takes its source from the caller.
 */
#include "app/invoke_key.hpp"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "app/z85.hpp"

namespace talvenor::app {

std::expected<void, std::string> read_secure_random(std::span<std::uint8_t> out) {
  // getrandom() never returns a short read for requests of up to 256 bytes.
  constexpr std::size_t max_request = 256;
  // The span shrinks from the front by what was read, so 600 bytes take requests of 256, 256 and
  // 88.
  while (!out.empty()) {
    const std::size_t request = std::min(out.size(), max_request);
    const ssize_t got = ::getrandom(out.data(), request, 0);
    if (got < 0) {
      // A signal interrupted the call before it gave any bytes, so the same request is made again.
      if (errno == EINTR) continue;
      return std::unexpected("getrandom failed: " + std::generic_category().message(errno));
    }
    out = out.subspan(static_cast<std::size_t>(got));
  }
  return {};
}

std::expected<InvokeKey, std::string> InvokeKey::generate() { return generate(read_secure_random); }

std::expected<InvokeKey, std::string> InvokeKey::generate(const RandomSource& source) {
  std::array<std::uint8_t, byte_count> bytes{};
  if (auto filled = source(bytes); !filled) return std::unexpected(filled.error());
  // Z85 writes 4 bytes as 5 characters, so 16 bytes give 20.
  auto text = z85_encode(bytes);
  if (!text) return std::unexpected(text.error());
  return InvokeKey(std::move(*text));
}

}  // namespace talvenor::app
