#pragma once

#include <string>
#include <string_view>

namespace talvenor::presentation {

// The title a stored menu text is shown with: "&&" shows one "&", a lone "&"
// (a mnemonic mark elsewhere, meaningless here) is dropped, everything else is
// copied. "Select &All" shows "Select All", "Save && Close" shows "Save & Close".
std::string menu_display_text(std::string_view text);

}  // namespace talvenor::presentation
