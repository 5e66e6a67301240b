#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace talvenor::platform {

// Names a website data store other than the default one.
using DataStoreIdentifier = std::array<std::uint8_t, 16>;

// The identifier as 32 lower-case hexadecimal digits: the key the shell
// chooses a store by and the name the backend keeps it under.
std::string data_store_key(const DataStoreIdentifier& identifier);

// The website data stores kept by identifier. Main thread only.
class DataStores {
 public:
  virtual ~DataStores() = default;

  // The stores that web views use now.
  virtual std::vector<DataStoreIdentifier> identifiers_in_use() const = 0;
  // Deletes what the store keeps; fails while a web view uses it.
  virtual std::expected<void, std::string> remove(const DataStoreIdentifier& identifier) = 0;
};

}  // namespace talvenor::platform
