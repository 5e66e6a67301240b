#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/routing/invocation.hpp"
#include "commands/resources/resource_table.hpp"
#include "presentation/menu_commands/menu_item_description.hpp"
#include "presentation/menu_commands/menu_services.hpp"
#include "presentation/menus/menu_accelerator.hpp"
#include "presentation/menus/menu_container.hpp"
#include "presentation/menus/menu_image.hpp"

namespace talvenor::presentation {

// Makes menu nodes from what one calling web view describes, and keeps the
// nodes it holds: references name nodes in its resource table, images are
// resolved there, and clicks of the entries it makes go to the channels it
// names. Runs on the main thread, with the command.
class MenuNodeBuilder {
 public:
  template <class T>
  using Result = std::expected<T, std::string>;

  MenuNodeBuilder(const MenuServices& services, const bridge::Invocation& call)
      : services_(services), call_(call), table_(services.resources.webview(call.webview_label)) {}

  // The node the caller holds under the reference's id, if it is of its kind.
  Result<std::shared_ptr<MenuEntry>> node(const MenuItemReference& ref) const;
  // Holds a node for the caller; its resource id.
  commands::ResourceId hold(const std::shared_ptr<MenuEntry>& node) const;

  Result<std::shared_ptr<MenuEntry>> build(const MenuItemDescription& description) const;
  // Adds the described items at `position` (none: at the end), in order.
  Result<void> fill(MenuContainer& container, const std::vector<MenuItemDescription>& items,
                    std::optional<std::size_t> position) const;

  Result<std::shared_ptr<MenuEntry>> stock(const StockItemValue& value,
                                           std::optional<std::string> text) const;
  // A plain, check or icon entry.
  Result<std::shared_ptr<MenuEntry>> clickable(MenuItemKind kind, const ItemFields& fields, bool checked,
                                               const std::optional<commands::ImageRef>& icon) const;

  Result<std::optional<MenuImage>> image(const std::optional<commands::ImageRef>& ref) const;
  Result<std::optional<MenuAccelerator>> accelerator(const std::optional<std::string>& text) const;

 private:
  // A clickable entry's click is sent on the channel its creator gave.
  void listen(const std::shared_ptr<MenuEntry>& node, const std::optional<bridge::ChannelId>& handler) const;

  const MenuServices& services_;
  const bridge::Invocation& call_;
  std::shared_ptr<commands::ResourceTable> table_;
};

// "menu error: " + the model's text, as a command's failure.
std::unexpected<std::string> menu_error(std::string_view text);

}  // namespace talvenor::presentation
