#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenor::bridge {

// An unsigned 32-bit number written in decimal: one optional leading "+",
// then digits only, at most 4294967295.
std::optional<std::uint32_t> parse_u32_decimal(std::string_view text);

}  // namespace talvenor::bridge
