#pragma once

#include "bridge/access/access_authority.hpp"

namespace talvenor::app {

// The access tables of this build: its grant file, checked and turned into
// code by talvenor_grant_compiler when the program is built; empty when the
// build names none.
bridge::AccessTables compiled_access_tables();

}  // namespace talvenor::app
