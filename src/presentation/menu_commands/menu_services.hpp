#pragma once

#include "bridge/callbacks/channel_payload_queue.hpp"
#include "bridge/routing/webview_host.hpp"
#include "commands/resources/resource_table_registry.hpp"
#include "commands/windows/window_registry.hpp"
#include "platform/shell_runtime.hpp"
#include "presentation/menu_commands/menu_click_channels.hpp"
#include "presentation/menus/default_menu.hpp"
#include "presentation/menus/menu_bar_host.hpp"
#include "presentation/menus/menu_registry.hpp"
#include "presentation/menus/window_menus.hpp"

namespace talvenor::presentation {

// What the menu commands work with.
struct MenuServices {
  commands::ResourceTableRegistry& resources;
  MenuRegistry& registry;
  MenuBarHost& host;
  platform::ShellRuntime& runtime;
  bridge::WebViewHost& webviews;
  // The live windows, by label.
  const commands::WindowRegistry& windows;
  bridge::ChannelPayloadQueue& payloads;
  MenuClickChannels& clicks;
  // Each window's own menu; the application forgets a window's when it goes.
  WindowMenus& window_menus;
  DefaultMenuInputs default_menu;
};

}  // namespace talvenor::presentation
