#pragma once

#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>
#include <variant>

#include "bridge/transport/reply_body.hpp"

namespace talvenor::bridge {

// The outcome of one page call: success with a body, or failure with a JSON
// value (nearly always a JSON string holding an error text).
class InvokeReply {
 public:
  static InvokeReply success(ReplyBody body) {
    return InvokeReply(Data(std::in_place_index<0>, std::move(body)));
  }
  static InvokeReply failure(nlohmann::json value) {
    return InvokeReply(Data(std::in_place_index<1>, std::move(value)));
  }
  // A failure whose value is the JSON string of the text.
  static InvokeReply error(std::string_view text) { return failure(nlohmann::json(std::string(text))); }

  bool ok() const { return data_.index() == 0; }
  // Only valid for the matching kind.
  const ReplyBody& body() const { return std::get<0>(data_); }
  ReplyBody take_body() && { return std::get<0>(std::move(data_)); }
  const nlohmann::json& failure_value() const { return std::get<1>(data_); }

 private:
  using Data = std::variant<ReplyBody, nlohmann::json>;
  explicit InvokeReply(Data data) : data_(std::move(data)) {}
  Data data_;
};

}  // namespace talvenor::bridge
