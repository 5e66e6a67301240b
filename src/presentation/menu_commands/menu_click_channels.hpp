#pragma once

#include <map>
#include <string>

#include "bridge/callbacks/channel.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menus/menu_activation.hpp"

namespace talvenor::presentation {

// The channels on which pages hear clicks of the entries they made, by entry
// id. A later registration under the same id replaces the earlier one. Menus
// are made and clicked on the main thread only, and so is this table.
class MenuClickChannels {
 public:
  explicit MenuClickChannels(const platform::ShellRuntime& runtime) : runtime_(runtime) {}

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
  const platform::ShellRuntime& runtime_;
  std::map<MenuEntryId, Registration, std::less<>> channels_;
};

}  // namespace talvenor::presentation
