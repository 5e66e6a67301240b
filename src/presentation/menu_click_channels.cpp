/*
 * Keeps one channel per menu entry id behind a mutex, so registering, delivering a click and
 * dropping a web view may happen on different threads.
 */
#include "presentation/menu_click_channels.hpp"

#include <optional>

namespace talvenor::presentation {

void MenuClickChannels::add(const MenuEntryId& id, std::string webview_label, bridge::Channel channel) {
  const std::scoped_lock lock(channels_mutex_);
  channels_.insert_or_assign(id, Registration{std::move(webview_label), std::move(channel)});
}

bool MenuClickChannels::deliver(const MenuActivation& activation) const {
  std::optional<bridge::Channel> channel;
  {
    const std::scoped_lock lock(channels_mutex_);
    const auto found = channels_.find(activation.id);
    if (found == channels_.end()) return false;
    // Copied, so that an add or drop_webview on another thread can replace or erase the
    // registration while the send below is still running.
    channel = found->second.channel;
  }
  // Sent without the lock: the send hands a script to the page.
  return channel->send(bridge::ReplyBody::json(nlohmann::json(activation.id).dump())).has_value();
}

void MenuClickChannels::drop_webview(std::string_view label) {
  const std::scoped_lock lock(channels_mutex_);
  std::erase_if(channels_, [&](const auto& entry) { return entry.second.webview_label == label; });
}

}  // namespace talvenor::presentation
