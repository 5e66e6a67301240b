#pragma once

#include "commands/command_table_family.hpp"
#include "commands/resource_tables.hpp"

namespace talvenor::commands {

// The "image" commands: "new" from RGBA pixels, "rgba" and "size" to read one
// back, and "from_bytes" and "from_path", which fail since this build decodes
// no image files. Images are held in the calling web view's table.
CommandTableFamily::Table image_commands(ResourceTables& resources);

}  // namespace talvenor::commands
