// Fuzz entry point for the reading of calls posted through the message
// channel (the record and its head), and for the turning of reply JSON into
// script expressions.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bridge/callbacks/callback_script.hpp"
#include "bridge/transport/fallback_record.hpp"
#include "bridge/transport/header_values.hpp"
#include "fuzz_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = talvenor::fuzz::text_of(data, size);
  const auto record = talvenor::bridge::parse_fallback_record(text);
  if (record) {
    for (const auto& [name, value] : record->headers) {
      if (!talvenor::bridge::is_header_name(name) || !talvenor::bridge::is_header_value(value))
        __builtin_trap();
    }
  } else if (record.error().empty()) {
    __builtin_trap();
  }
  // A record read whole has the head read alone, to the letter: the router
  // admits by the head and goes on with the record.
  if (record) {
    const auto head = talvenor::bridge::read_fallback_head(text);
    if (!head || head->cmd != record->cmd || head->invoke_key != record->invoke_key ||
        head->callback != record->callback || head->error != record->error) {
      __builtin_trap();
    }
  }

  // A script expression never holds a raw line break inside the parse form's
  // quoted literal.
  if (const auto expression = talvenor::bridge::json_to_script_expression(text, 64);
      expression && expression->starts_with("JSON.parse('") && expression->find('\n') != std::string::npos) {
    __builtin_trap();
  }
  return 0;
}
