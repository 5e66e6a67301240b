#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bridge/routing/argument_decoder.hpp"
#include "bridge/callbacks/callback_id.hpp"
#include "commands/images/image_ref.hpp"
#include "commands/resources/resource_id.hpp"
#include "presentation/menu_commands/menu_item_kind.hpp"
#include "presentation/menus/stock_kind.hpp"

namespace talvenor::presentation {

// [rid, kind]: a node held in the calling web view's resource table.
struct MenuItemReference {
  commands::ResourceId rid = 0;
  MenuItemKind kind = MenuItemKind::menu_item;
};

// What an About entry tells, as page script writes it.
struct AboutMetadata {
  std::optional<std::string> name, version, short_version;
  std::optional<std::vector<std::string>> authors;
  std::optional<std::string> comments, copyright, license, website, website_label, credits;
  std::optional<commands::ImageRef> icon;
};

// A stock kind by name, or {"About": null | metadata}.
struct StockItemValue {
  StockKind kind = StockKind::separator;
  std::optional<AboutMetadata> about;
};

// The fields every clickable description may carry.
struct ItemFields {
  std::optional<bridge::ChannelId> handler;
  std::optional<std::string> id;
  std::string text;
  bool enabled = true;
  std::optional<std::string> accelerator;
};

struct StockItemDescription {
  StockItemValue item;
  std::optional<std::string> text;
};
struct CheckItemDescription {
  ItemFields fields;
  bool checked = false;
};
struct IconItemDescription {
  ItemFields fields;
  std::optional<commands::ImageRef> icon{};
};
struct MenuItemDescription;
struct SubmenuDescription {
  std::optional<std::string> id;
  std::string text;
  bool enabled = true;
  std::vector<MenuItemDescription> items;
};
struct PlainItemDescription {
  ItemFields fields;
};

// One element of "items", its forms tried in this order: a reference, a stock
// entry ("item"), a check entry ("checked"), an icon entry ("icon"), a
// submenu ("items"), a plain entry ("text").
struct MenuItemDescription {
  std::variant<MenuItemReference, StockItemDescription, CheckItemDescription, IconItemDescription,
               SubmenuDescription, PlainItemDescription>
      form;
};

// The "options" of "new", all optional.
struct NewItemOptions {
  std::optional<std::string> id;
  std::optional<std::string> text;
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<std::string> accelerator;
  std::optional<StockItemValue> item;
  std::optional<commands::ImageRef> icon;
  std::optional<std::vector<MenuItemDescription>> items;
};

}  // namespace talvenor::presentation

namespace talvenor::bridge {

template <>
struct ArgumentTraits<presentation::MenuItemReference> {
  static std::expected<presentation::MenuItemReference, std::string> decode(const nlohmann::json& value);
};
template <>
struct ArgumentTraits<presentation::StockItemValue> {
  static std::expected<presentation::StockItemValue, std::string> decode(const nlohmann::json& value);
};
template <>
struct ArgumentTraits<presentation::MenuItemDescription> {
  static std::expected<presentation::MenuItemDescription, std::string> decode(const nlohmann::json& value);
};
template <>
struct ArgumentTraits<presentation::NewItemOptions> {
  static std::expected<presentation::NewItemOptions, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
