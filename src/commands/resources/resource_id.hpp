#pragma once

#include <cstdint>
#include <string>

namespace talvenor::commands {

// Names one native object held for the page in a resource table.
using ResourceId = std::uint32_t;

// "The resource id N is invalid.": for an id not held, or held for another
// kind of object.
std::string invalid_resource_text(ResourceId id);

// A fresh id from the system's random source.
ResourceId random_resource_id();

}  // namespace talvenor::commands
