/*
 * Writes each byte as two hex digits, high half first, so 0x0A becomes 0a and keeps its leading
 * zero.
 */
#include "platform/data_stores.hpp"

namespace talvenor::platform {

std::string data_store_key(const DataStoreIdentifier& identifier) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string key;
  key.reserve(2 * identifier.size());
  for (const std::uint8_t byte : identifier) {
    key += digits[byte >> 4];
    key += digits[byte & 0x0F];
  }
  return key;
}

}  // namespace talvenor::platform
