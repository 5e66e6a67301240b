#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace talvenor::app {

// Z85 (the ZeroMQ base-85 text encoding): each 4 bytes, read big-endian,
// become 5 characters, most significant first. The input length must be a
// multiple of 4.
std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes);

}  // namespace talvenor::app
