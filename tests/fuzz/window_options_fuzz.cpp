// Fuzz entry point for the reading of a window's options from JSON text, and
// the window description made from what was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/config/window_options.hpp"
#include "app/config/window_spec_from_options.hpp"
#include "fuzz_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto options = talvenor::app::read_window_options_text(talvenor::fuzz::text_of(data, size));
  if (options) {
    (void)talvenor::app::window_spec_from_options(*options);
  } else if (options.error().empty()) {
    __builtin_trap();
  }
  return 0;
}
