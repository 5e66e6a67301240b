#pragma once

#include <concepts>
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "bridge/json/json_text.hpp"
#include "bridge/transport/invoke_reply.hpp"
#include "bridge/transport/reply_body.hpp"

namespace talvenor::bridge {

// The one-shot path of a call's reply back to the transport that carried it.
// Move-only; it may be moved to and consumed on any thread. The first reply
// is delivered and empties the sink; later ones are ignored. A sink dropped
// without a reply sends nothing at all.
class ReplySink {
 public:
  using Deliver = std::move_only_function<void(InvokeReply)>;

  ReplySink() = default;  // an empty sink: replies go nowhere
  explicit ReplySink(Deliver deliver) : deliver_(std::move(deliver)) {}
  ReplySink(ReplySink&&) noexcept = default;
  ReplySink& operator=(ReplySink&&) noexcept = default;
  ReplySink(const ReplySink&) = delete;
  ReplySink& operator=(const ReplySink&) = delete;
  ~ReplySink() = default;

  // True until a reply has been delivered (or for an empty sink, never).
  explicit operator bool() const { return static_cast<bool>(deliver_); }

  // Delivers the reply; false when the sink was already used or empty.
  bool reply(InvokeReply reply);
  bool succeed(ReplyBody body) { return reply(InvokeReply::success(std::move(body))); }
  // Success with a JSON value, serialised once here.
  bool succeed_json(const nlohmann::json& value);
  template <class Json>
  requires std::same_as<Json, nlohmann::ordered_json>
  bool succeed_json(const Json& value) { return succeed(ReplyBody::json(to_json_text(value))); }
  // Failure whose value is the JSON string of the text.
  bool fail(std::string_view text) { return reply(InvokeReply::error(text)); }

 private:
  Deliver deliver_;
};

}  // namespace talvenor::bridge
