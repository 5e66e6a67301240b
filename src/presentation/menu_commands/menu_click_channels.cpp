/*
 * Keeps one channel per menu entry id without a lock: the methods assert that they run on the main
 * thread, which alone may touch the table.
 */
#include "presentation/menu_commands/menu_click_channels.hpp"

#include <nlohmann/json.hpp>

#include "platform/thread_rules.hpp"

namespace talvenor::presentation {

void MenuClickChannels::add(const MenuEntryId& id, std::string webview_label, bridge::Channel channel) {
  platform::expect_main_thread(runtime_);
  channels_.insert_or_assign(id, Registration{std::move(webview_label), std::move(channel)});
}

bool MenuClickChannels::deliver(const MenuActivation& activation) const {
  platform::expect_main_thread(runtime_);
  const auto found = channels_.find(activation.id);
  if (found == channels_.end()) return false;
  // The channel is used in place, not copied, so nothing the send calls may replace or erase this
  // registration.
  return found->second.channel.send(bridge::ReplyBody::json(nlohmann::json(activation.id).dump()))
      .has_value();
}

void MenuClickChannels::drop_webview(std::string_view label) {
  platform::expect_main_thread(runtime_);
  std::erase_if(channels_, [&](const auto& entry) { return entry.second.webview_label == label; });
}

}  // namespace talvenor::presentation
