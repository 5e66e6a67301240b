/*
 * Holds the plain records that stand between the page's JSON and the menu model. Each record lists
 * its members in a fields tuple that ties a JSON name to a member, and the record reader works
 * from that tuple, so a member missing there is not read. MenuItemDescription wraps the possible
 * forms in a variant and SubmenuDescription holds a list of it, which lets descriptions nest. The
 * ArgumentTraits specialisations at the end decode the values whose shape is not a simple record.
 */
#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "bridge/callbacks/callback_id.hpp"
#include "bridge/json/json_record.hpp"
#include "bridge/routing/argument_decoder.hpp"
#include "commands/images/image_ref.hpp"
#include "commands/resources/resource_id.hpp"
#include "presentation/menu_commands/menu_item_kind.hpp"
#include "presentation/menus/stock_kind.hpp"

// The menu items page script describes, and how they are read. The records
// inside an item take a member given as null as left out.
namespace talvenor::presentation {

// Passed by the item decoder for each record form, since those records carry no form member of
// their own.
inline constexpr bridge::RecordForm kMenuRecordForm{.null_is_missing = true};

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

  static constexpr auto fields = std::tuple{
      bridge::optional("name", &AboutMetadata::name),
      bridge::optional("version", &AboutMetadata::version),
      bridge::optional("shortVersion", &AboutMetadata::short_version),
      bridge::optional("authors", &AboutMetadata::authors),
      bridge::optional("comments", &AboutMetadata::comments),
      bridge::optional("copyright", &AboutMetadata::copyright),
      bridge::optional("license", &AboutMetadata::license),
      bridge::optional("website", &AboutMetadata::website),
      bridge::optional("websiteLabel", &AboutMetadata::website_label),
      bridge::optional("credits", &AboutMetadata::credits),
      bridge::optional("icon", &AboutMetadata::icon),
  };
  // Metadata is decoded through ArgumentTraits and not through read_form, so it brings its own
  // form.
  static constexpr bridge::RecordForm form{.expected = "struct AboutMetadata", .null_is_missing = true};
};

// A stock kind by name, or {"About": null | metadata}.
struct StockItemValue {
  StockKind kind = StockKind::separator;
  // The decoder fills this only for the about kind, and it is empty there too when the script
  // wrote {"About": null}.
  std::optional<AboutMetadata> about;
};

// The fields every clickable description may carry.
struct ItemFields {
  // Without a handler the builder registers no channel for the entry's clicks.
  std::optional<bridge::ChannelId> handler;
  std::optional<std::string> id;
  std::string text;
  // Starts as true, so an item is enabled unless the script says otherwise.
  bool enabled = true;
  std::optional<std::string> accelerator;

  static constexpr auto fields = std::tuple{
      bridge::optional("handler", &ItemFields::handler),
      bridge::optional("id", &ItemFields::id),
      bridge::required("text", &ItemFields::text),
      bridge::optional("enabled", &ItemFields::enabled),
      bridge::optional("accelerator", &ItemFields::accelerator),
  };
};

struct StockItemDescription {
  StockItemValue item;
  // When absent, the builder hands the stock entry no text.
  std::optional<std::string> text;

  static constexpr auto fields = std::tuple{
      bridge::required("item", &StockItemDescription::item),
      bridge::optional("text", &StockItemDescription::text),
  };
};

struct CheckItemDescription : ItemFields {
  bool checked = false;

  // The shared fields point to members of ItemFields; they apply here because a pointer to a base
  // member also works on a derived object.
  static constexpr auto fields = std::tuple_cat(
      ItemFields::fields, std::tuple{bridge::required("checked", &CheckItemDescription::checked)});
};

struct IconItemDescription : ItemFields {
  // The decoder picks this form only when "icon" is present and not null, so a decoded description
  // has an icon although the field is optional.
  std::optional<commands::ImageRef> icon{};

  static constexpr auto fields =
      std::tuple_cat(ItemFields::fields, std::tuple{bridge::optional("icon", &IconItemDescription::icon)});
};

// Declared ahead because the two types contain each other: a submenu holds a vector of
// descriptions, and a description holds a submenu by value. A vector member may name a type that
// is completed later; a plain member could not.
struct MenuItemDescription;

// Does not derive from ItemFields, as a submenu takes neither a handler nor an accelerator.
struct SubmenuDescription {
  std::optional<std::string> id;
  std::string text;
  bool enabled = true;
  std::vector<MenuItemDescription> items;

  static constexpr auto fields = std::tuple{
      bridge::optional("id", &SubmenuDescription::id),
      bridge::required("text", &SubmenuDescription::text),
      bridge::optional("enabled", &SubmenuDescription::enabled),
      bridge::required("items", &SubmenuDescription::items),
  };
};

// Adds no members, but must be a type of its own so that the variant and the builder's type tests
// can tell a plain entry from the others.
struct PlainItemDescription : ItemFields {};

// One element of "items", its forms tried in this order: a reference, a stock
// entry ("item"), a check entry ("checked"), an icon entry ("icon"), a
// submenu ("items"), a plain entry ("text").
struct MenuItemDescription {
  // A new alternative needs its own branch in MenuNodeBuilder::build, where the last else treats
  // what is left as a submenu.
  std::variant<MenuItemReference, StockItemDescription, CheckItemDescription, IconItemDescription,
               SubmenuDescription, PlainItemDescription>
      form;
};

// The "options" of "new", all optional.
struct NewItemOptions {
  std::optional<std::string> id;
  std::optional<std::string> text;
  // Optional, unlike in ItemFields, so that a value left out can be told from an explicit false.
  std::optional<bool> enabled;
  std::optional<bool> checked;
  std::optional<std::string> accelerator;
  std::optional<StockItemValue> item;
  std::optional<commands::ImageRef> icon;
  std::optional<std::vector<MenuItemDescription>> items;

  static constexpr auto fields = std::tuple{
      bridge::optional("id", &NewItemOptions::id),
      bridge::optional("text", &NewItemOptions::text),
      bridge::optional("enabled", &NewItemOptions::enabled),
      bridge::optional("checked", &NewItemOptions::checked),
      bridge::optional("accelerator", &NewItemOptions::accelerator),
      bridge::optional("item", &NewItemOptions::item),
      bridge::optional("icon", &NewItemOptions::icon),
      bridge::optional("items", &NewItemOptions::items),
  };
  static constexpr bridge::RecordForm form{.expected = "struct NewOptions", .null_is_missing = true};
};

}  // namespace talvenor::presentation

namespace talvenor::bridge {

// These specialisations have to be declared before code that decodes the types, or lists and
// optionals of them, is instantiated.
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

}  // namespace talvenor::bridge
