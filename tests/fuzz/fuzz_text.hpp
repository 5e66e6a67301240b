#pragma once
// How the fuzz targets read their input: as text, often line by line, so that
// seed files stay readable and the fuzzer can add, drop and reorder lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace talvenor::fuzz {

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text up to the first "\n" (or the end), which is taken off the input.
inline std::string_view take_line(std::string_view& input) {
  const std::size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

// The text up to the first `separator` (or the end), taken off the input.
inline std::string_view take_field(std::string_view& input, char separator) {
  const std::size_t end = input.find(separator);
  const std::string_view field = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return field;
}

// A header line "Name: value"; a line without ": " is a name with an empty value.
inline std::pair<std::string, std::string> header_of(std::string_view line) {
  const std::size_t colon = line.find(": ");
  if (colon == std::string_view::npos) return {std::string(line), std::string()};
  return {std::string(line.substr(0, colon)), std::string(line.substr(colon + 2))};
}

}  // namespace talvenor::fuzz
