#pragma once

#include <string_view>

namespace talvenor::app {

// The vendor's web application entry URL, as the build set it.
std::string_view entry_url_text();

}  // namespace talvenor::app
