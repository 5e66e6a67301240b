#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace talvenor::bridge {

// The payload of a successful reply: one complete JSON document, already
// serialised, or raw bytes. Either travels to the page as it is.
class ReplyBody {
 public:
  // Out of line: GCC 12 inlines the move into the variant and then warns
  // falsely about the moved-from string.
  static ReplyBody json(std::string text);
  static ReplyBody raw(std::vector<std::uint8_t> bytes);

  bool is_json() const { return data_.index() == 0; }
  bool is_raw() const { return data_.index() == 1; }
  // Only valid for the matching kind.
  const std::string& json_text() const { return std::get<0>(data_); }
  const std::vector<std::uint8_t>& bytes() const { return std::get<1>(data_); }
  std::string take_json_text() && { return std::get<0>(std::move(data_)); }
  std::vector<std::uint8_t> take_bytes() && { return std::get<1>(std::move(data_)); }
  std::size_t size() const { return is_json() ? json_text().size() : bytes().size(); }

  friend bool operator==(const ReplyBody&, const ReplyBody&) = default;

 private:
  using Data = std::variant<std::string, std::vector<std::uint8_t>>;
  explicit ReplyBody(Data data) : data_(std::move(data)) {}
  Data data_;
};

}  // namespace talvenor::bridge
