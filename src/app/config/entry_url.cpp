/*
 * Returns a view of the macro text the build must define.
 */
#include "app/config/entry_url.hpp"

namespace talvenor::app {

std::string_view entry_url_text() { return TALVENOR_ENTRY_URL_TEXT; }

}  // namespace talvenor::app
