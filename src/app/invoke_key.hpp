#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace talvenor::app {

// The per-run token the page must present with every call: 16 bytes from the
// kernel's secure random source, as 20 characters of Z85.
class InvokeKey {
 public:
  static constexpr std::size_t byte_count = 16;
  static constexpr std::size_t text_length = 20;

  // Fills the buffer with secure random bytes, or returns the system's error.
  using RandomSource = std::function<std::expected<void, std::string>(std::span<std::uint8_t>)>;

  static std::expected<InvokeKey, std::string> generate();
  static std::expected<InvokeKey, std::string> generate(const RandomSource& source);

  std::string_view text() const { return text_; }

 private:
  explicit InvokeKey(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

// Reads the kernel's secure random source in requests of at most 256 bytes.
std::expected<void, std::string> read_secure_random(std::span<std::uint8_t> out);

}  // namespace talvenor::app
