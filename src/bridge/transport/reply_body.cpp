/*
 * Fixes which variant index each kind of payload takes, 0 for JSON text and 1 for bytes, which the
 * class's accessors rely on.
 */
#include "bridge/transport/reply_body.hpp"

namespace talvenor::bridge {

ReplyBody ReplyBody::json(std::string text) {
  return ReplyBody(Data(std::in_place_index<0>, std::move(text)));
}

ReplyBody ReplyBody::raw(std::vector<std::uint8_t> bytes) {
  return ReplyBody(Data(std::in_place_index<1>, std::move(bytes)));
}

}  // namespace talvenor::bridge
