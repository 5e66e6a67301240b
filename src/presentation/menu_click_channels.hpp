#pragma once

#include <map>
#include <mutex>
#include <string>

#include "bridge/channel.hpp"
#include "presentation/menu_activation.hpp"

namespace talvenor::presentation {

// The channels on which pages hear clicks of the entries they made, by entry
// id. A later registration under the same id replaces the earlier one.
class MenuClickChannels {
 public:
  void add(const MenuEntryId& id, std::string webview_label, bridge::Channel channel);
  // Sends the entry's id, as a JSON string, on its channel; false when none
  // is registered.
  bool deliver(const MenuActivation& activation) const;
  // A web view that goes takes its channels with it.
  void drop_webview(std::string_view label);

 private:
  struct Registration {
    std::string webview_label;
    bridge::Channel channel;
  };
  mutable std::mutex channels_mutex_;  // guards channels_
  std::map<MenuEntryId, Registration, std::less<>> channels_;
};

}  // namespace talvenor::presentation
