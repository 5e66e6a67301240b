/*
 * Turns the JSON a page sends for menu items into typed descriptions, judging by the shape of the
 * value and by which keys hold something other than null. The decoder of a whole item tries the
 * [rid, kind] pair first, then settles on one record form and lets read_form fill it. Once a form
 * is settled its error is returned as it is, and no later form is tried.
 */
#include "presentation/menu_commands/menu_item_description.hpp"

#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_value_errors.hpp"

namespace talvenor::presentation {
namespace {

// Matches kMenuRecordForm in taking null as absent, so {"checked": null, "text": "A"} is read as a
// plain entry, not a check entry.
bool has(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  return found != object.end() && !found->is_null();
}

// One form of an item description, read from its object.
template <class Form>
std::expected<MenuItemDescription, std::string> read_form(const nlohmann::json& object) {
  return bridge::transform(bridge::read_record<Form>(object, Form::fields, kMenuRecordForm),
                           [](Form form) { return MenuItemDescription{std::move(form)}; });
}

}  // namespace
}  // namespace talvenor::presentation

namespace talvenor::bridge {

using namespace presentation;

std::expected<MenuItemReference, std::string> ArgumentTraits<MenuItemReference>::decode(
    const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(invalid_type(value, "a tuple of size 2"));
  if (value.size() != 2) return std::unexpected(invalid_length(value.size(), "a tuple of size 2"));
  return and_then(ArgumentTraits<commands::ResourceId>::decode(value[0]), [&value](commands::ResourceId rid) {
    return transform(ArgumentTraits<MenuItemKind>::decode(value[1]), [rid](MenuItemKind kind) {
      return MenuItemReference{rid, kind};
    });
  });
}

std::expected<StockItemValue, std::string> ArgumentTraits<StockItemValue>::decode(
    const nlohmann::json& value) {
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    const auto kind = stock_kind_from_name(name);
    // The about kind is not taken as a bare string, only from the one-key object below.
    if (!kind || *kind == StockKind::about) {
      return std::unexpected("unknown variant `" + name + "`, expected a predefined menu item");
    }
    return StockItemValue{*kind, std::nullopt};
  }
  // An object with a second key beside "About" falls through to the type error.
  if (value.is_object() && value.size() == 1 && value.contains("About")) {
    return transform(ArgumentTraits<std::optional<AboutMetadata>>::decode(value.at("About")),
                     [](std::optional<AboutMetadata> about) {
                       return StockItemValue{StockKind::about, std::move(about)};
                     });
  }
  return std::unexpected(invalid_type(value, "a predefined menu item"));
}

std::expected<MenuItemDescription, std::string> ArgumentTraits<MenuItemDescription>::decode(
    const nlohmann::json& value) {
  // A failure here is dropped, so an array with a bad rid ends in the general mismatch error
  // below.
  if (auto reference = ArgumentTraits<MenuItemReference>::decode(value))
    return MenuItemDescription{*reference};
  if (!value.is_object()) {
    return std::unexpected(
        std::string("data did not match any variant of untagged enum MenuItemDescription"));
  }
  if (has(value, "item")) return read_form<StockItemDescription>(value);
  if (has(value, "checked")) return read_form<CheckItemDescription>(value);
  // With both "icon" and "items" the value is a submenu, which has no icon field.
  if (has(value, "icon") && !has(value, "items")) return read_form<IconItemDescription>(value);
  if (has(value, "items")) return read_form<SubmenuDescription>(value);
  return read_form<PlainItemDescription>(value);
}

}  // namespace talvenor::bridge
