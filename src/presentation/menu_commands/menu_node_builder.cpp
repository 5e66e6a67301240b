/*
 * Makes menu nodes out of decoded descriptions. build chooses by form: a reference is looked up in
 * the caller's table, stock and clickable entries are created, and a submenu becomes a group whose
 * children fill adds by calling build again, so nesting is handled by recursion. Failures travel
 * back as text, and the first one ends the work. build does not put new nodes into the resource
 * table; that takes a separate call to hold.
 */
#include "presentation/menu_commands/menu_node_builder.hpp"

#include <type_traits>
#include <utility>
#include <variant>

#include "bridge/json/expected_steps.hpp"
#include "commands/images/image_ref.hpp"
#include "presentation/menu_commands/menu_node_resource.hpp"
#include "presentation/menus/menu_clickable_entry.hpp"
#include "presentation/menus/menu_stock_entry.hpp"

namespace talvenor::presentation {

using Failure = std::unexpected<std::string>;

// Marks errors of the menu model and of accelerator parsing; failures from the table or from
// images are passed on without this prefix.
Failure menu_error(std::string_view text) { return Failure("menu error: " + std::string(text)); }

MenuNodeBuilder::Result<std::shared_ptr<MenuEntry>> MenuNodeBuilder::node(
    const MenuItemReference& ref) const {
  return bridge::and_then(
      table_->get<MenuNodeResource>(ref.rid),
      [&ref](const std::shared_ptr<MenuNodeResource>& held) -> Result<std::shared_ptr<MenuEntry>> {
        // The id alone is not enough: if id 5 holds a submenu, [5, "Check"] is refused as an
        // invalid resource.
        if (menu_item_kind_of(held->node()->kind()) != ref.kind)
          return Failure(commands::invalid_resource_text(ref.rid));
        return held->node();
      });
}

// Each call wraps the node in a new resource that shares ownership, so the node stays alive while
// the table holds it, even outside a menu.
commands::ResourceId MenuNodeBuilder::hold(const std::shared_ptr<MenuEntry>& node) const {
  return table_->add(std::make_shared<MenuNodeResource>(node));
}

MenuNodeBuilder::Result<std::optional<MenuImage>> MenuNodeBuilder::image(
    const std::optional<commands::ImageRef>& ref) const {
  // No reference is a success with no image, which keeps it apart from an image that could not be
  // resolved.
  if (!ref) return std::optional<MenuImage>{};
  return bridge::transform(commands::resolve_image(*ref, *table_),
                           [](const std::shared_ptr<commands::Image>& image) {
                             return std::optional(MenuImage{image->width(), image->height(), image->rgba()});
                           });
}

MenuNodeBuilder::Result<std::optional<MenuAccelerator>> MenuNodeBuilder::accelerator(
    const std::optional<std::string>& text) const {
  if (!text) return std::optional<MenuAccelerator>{};
  auto parsed = parse_accelerator(*text);
  if (!parsed) return menu_error(parsed.error());
  return std::optional(*parsed);
}

MenuNodeBuilder::Result<std::shared_ptr<MenuEntry>> MenuNodeBuilder::stock(
    const StockItemValue& value, std::optional<std::string> text) const {
  // Moves text out, so it may run only once per call of stock; each path below calls it at most
  // once.
  const auto make = [&](std::optional<AboutInfo> about) -> std::shared_ptr<MenuEntry> {
    return StockMenuEntry::create(value.kind, services_.default_menu.app_name,
                                  {.text = std::move(text), .about = std::move(about)});
  };
  // Taken by the kinds other than about, and by an about entry described without metadata.
  if (!value.about) return make(std::nullopt);
  const AboutMetadata& about = *value.about;
  // The icon is resolved first, so a bad one returns its error before an entry is created.
  return bridge::transform(image(about.icon), [&](std::optional<MenuImage> icon) {
    return make(AboutInfo{.name = about.name,
                          .version = about.version,
                          .short_version = about.short_version,
                          .authors = about.authors,
                          .comments = about.comments,
                          .copyright = about.copyright,
                          .license = about.license,
                          .website = about.website,
                          .website_label = about.website_label,
                          .credits = about.credits,
                          .icon = std::move(icon)});
  });
}

void MenuNodeBuilder::listen(const std::shared_ptr<MenuEntry>& node,
                             const std::optional<bridge::ChannelId>& handler) const {
  if (!handler) return;
  // The id comes from the node and not from the description, where it may have been left out. The
  // channel is tied to the calling web view and document.
  services_.clicks.add(node->id(), call_.webview_label,
                       bridge::Channel(*handler, call_.webview_label, call_.webview, call_.document,
                                       services_.webviews, services_.payloads));
}

MenuNodeBuilder::Result<std::shared_ptr<MenuEntry>> MenuNodeBuilder::clickable(
    MenuItemKind kind, const ItemFields& fields, bool checked,
    const std::optional<commands::ImageRef>& icon) const {
  // Parsed before a node exists, so a bad accelerator leaves neither an entry nor a click channel
  // behind.
  auto shortcut = accelerator(fields.accelerator);
  if (!shortcut) return Failure(shortcut.error());
  std::shared_ptr<MenuEntry> node;
  if (kind == MenuItemKind::check) {
    node = CheckMenuEntry::create({fields.id, fields.text, fields.enabled, checked, *shortcut});
  } else if (kind == MenuItemKind::icon) {
    auto picture = image(icon);
    if (!picture) return Failure(picture.error());
    node = IconMenuEntry::create({fields.id, fields.text, fields.enabled, *picture, *shortcut});
  } else {
    // Takes every kind other than check and icon, so callers should pass only clickable kinds.
    node = PlainMenuEntry::create({fields.id, fields.text, fields.enabled, *shortcut});
  }
  // Comes after the last failure return, so a channel is registered only for an entry that was
  // really made.
  listen(node, fields.handler);
  return node;
}

MenuNodeBuilder::Result<std::shared_ptr<MenuEntry>> MenuNodeBuilder::build(
    const MenuItemDescription& description) const {
  return std::visit(
      [this](const auto& form) -> Result<std::shared_ptr<MenuEntry>> {
        using Form = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<Form, MenuItemReference>) {
          // Gives back the held node itself, not a copy, so later changes to it show wherever it
          // is used.
          return node(form);
        } else if constexpr (std::is_same_v<Form, StockItemDescription>) {
          return stock(form.item, form.text);
        } else if constexpr (std::is_same_v<Form, CheckItemDescription>) {
          return clickable(MenuItemKind::check, form, form.checked, std::nullopt);
        } else if constexpr (std::is_same_v<Form, IconItemDescription>) {
          // The false only fills the checked parameter, which clickable reads for check entries
          // alone.
          return clickable(MenuItemKind::icon, form, false, form.icon);
        } else if constexpr (std::is_same_v<Form, PlainItemDescription>) {
          return clickable(MenuItemKind::menu_item, form, false, std::nullopt);
        } else {
          auto group = MenuGroup::create({form.id, form.text, form.enabled});
          // The group is filled before it is handed out, and with no position its children are
          // appended in order. If a child fails, the caller gets the error and no group.
          return bridge::transform(fill(*group, form.items, std::nullopt),
                                   [&group] { return std::shared_ptr<MenuEntry>(group); });
        }
      },
      description.form);
}

MenuNodeBuilder::Result<void> MenuNodeBuilder::fill(MenuContainer& container,
                                                    const std::vector<MenuItemDescription>& items,
                                                    std::optional<std::size_t> position) const {
  for (const auto& description : items) {
    auto node = build(description);
    if (!node) return Failure(node.error());
    // The position moves on after each insert, which keeps the described order: three items at
    // position 2 go to 2, 3 and 4. Without the step each would land in front of the one before.
    auto added = position ? container.insert(*node, (*position)++) : container.append(*node);
    // Items added before a failure stay in the container.
    if (!added) return menu_error(added.error());
  }
  return {};
}

}  // namespace talvenor::presentation
