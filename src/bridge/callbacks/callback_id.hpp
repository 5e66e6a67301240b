#pragma once

#include <cstdint>

namespace talvenor::bridge {

// Names a page function in the page's callback registry; chosen by the page.
using CallbackId = std::uint32_t;

// The page function that receives a channel's messages. A type of its own so
// that a command argument can be declared as a channel rather than a number.
struct ChannelId {
  CallbackId callback = 0;
  friend bool operator==(const ChannelId&, const ChannelId&) = default;
};

}  // namespace talvenor::bridge
