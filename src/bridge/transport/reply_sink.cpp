#include "bridge/transport/reply_sink.hpp"

#include <utility>

#include "bridge/json/json_text.hpp"
#include "platform/stage_trace.hpp"

namespace talvenor::bridge {

bool ReplySink::reply(InvokeReply reply) {
  if (!deliver_) return false;
  platform::stage_trace::mark(platform::stage_trace::Stage::reply_given);
  // Empty the sink before delivering, so a deliverer that replies again finds it used.
  Deliver deliver = std::exchange(deliver_, nullptr);
  deliver(std::move(reply));
  return true;
}

bool ReplySink::succeed_json(const nlohmann::json& value) {
  return succeed(ReplyBody::json(to_json_text(value)));
}

}  // namespace talvenor::bridge
