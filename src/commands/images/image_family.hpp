#pragma once

#include "commands/command_table_family.hpp"
#include "commands/resources/resource_table_registry.hpp"

namespace talvenor::commands {

// The "image" commands: "new" from RGBA pixels, "rgba" and "size" to read one
// back, and "from_bytes" and "from_path", which fail since this build decodes
// no image files. Images are held in the calling web view's table.
CommandTableFamily::Table image_commands(ResourceTableRegistry& resources);

}  // namespace talvenor::commands
