#include "presentation/menu_commands/menu_item_description.hpp"

#include <array>

#include "bridge/json/json_value_errors.hpp"

namespace talvenor::presentation {
namespace {

// Reads the members of one JSON object; the first failure is kept.
class ObjectReader {
 public:
  explicit ObjectReader(const nlohmann::json& object) : object_(object) {}

  bool has(std::string_view key) const { return object_.contains(key) && !object_.at(key).is_null(); }

  template <class T>
  void optional(std::string_view key, std::optional<T>& out) {
    if (error_ || !has(key)) return;
    auto value = bridge::ArgumentTraits<T>::decode(object_.at(key));
    if (!value) {
      error_ = std::move(value.error());
      return;
    }
    out = std::move(*value);
  }
  template <class T>
  void optional(std::string_view key, T& out) {
    std::optional<T> value;
    optional(key, value);
    if (value) out = std::move(*value);
  }
  template <class T>
  void required(std::string_view key, T& out) {
    if (!error_ && !has(key)) error_ = bridge::missing_field(key);
    optional(key, out);
  }

  template <class T>
  std::expected<T, std::string> result(T value) {
    if (error_) return std::unexpected(std::move(*error_));
    return value;
  }

 private:
  const nlohmann::json& object_;
  std::optional<std::string> error_;
};

ItemFields read_fields(ObjectReader& reader) {
  ItemFields fields;
  reader.optional("handler", fields.handler);
  reader.optional("id", fields.id);
  reader.required("text", fields.text);
  reader.optional("enabled", fields.enabled);
  reader.optional("accelerator", fields.accelerator);
  return fields;
}

std::expected<MenuItemDescription, std::string> read_description(const nlohmann::json& value) {
  using bridge::ArgumentTraits;
  if (auto reference = ArgumentTraits<MenuItemReference>::decode(value)) return MenuItemDescription{*reference};
  if (!value.is_object()) {
    return std::unexpected(std::string("data did not match any variant of untagged enum MenuItemDescription"));
  }
  ObjectReader reader(value);
  if (reader.has("item")) {
    StockItemDescription stock;
    reader.required("item", stock.item);
    reader.optional("text", stock.text);
    return reader.result(MenuItemDescription{std::move(stock)});
  }
  if (reader.has("checked")) {
    CheckItemDescription check{.fields = read_fields(reader)};
    reader.required("checked", check.checked);
    return reader.result(MenuItemDescription{std::move(check)});
  }
  if (reader.has("icon") && !reader.has("items")) {
    IconItemDescription icon{.fields = read_fields(reader)};
    reader.optional("icon", icon.icon);
    return reader.result(MenuItemDescription{std::move(icon)});
  }
  if (reader.has("items")) {
    SubmenuDescription submenu;
    reader.optional("id", submenu.id);
    reader.required("text", submenu.text);
    reader.optional("enabled", submenu.enabled);
    reader.required("items", submenu.items);
    return reader.result(MenuItemDescription{std::move(submenu)});
  }
  PlainItemDescription plain{.fields = read_fields(reader)};
  return reader.result(MenuItemDescription{std::move(plain)});
}

std::expected<AboutMetadata, std::string> read_about(const nlohmann::json& value) {
  if (!value.is_object()) return std::unexpected(bridge::invalid_type(value, "struct AboutMetadata"));
  ObjectReader reader(value);
  AboutMetadata about;
  reader.optional("name", about.name);
  reader.optional("version", about.version);
  reader.optional("shortVersion", about.short_version);
  reader.optional("authors", about.authors);
  reader.optional("comments", about.comments);
  reader.optional("copyright", about.copyright);
  reader.optional("license", about.license);
  reader.optional("website", about.website);
  reader.optional("websiteLabel", about.website_label);
  reader.optional("credits", about.credits);
  reader.optional("icon", about.icon);
  return reader.result(std::move(about));
}

}  // namespace
}  // namespace talvenor::presentation

namespace talvenor::bridge {

using namespace presentation;

std::expected<MenuItemReference, std::string> ArgumentTraits<MenuItemReference>::decode(const nlohmann::json& value) {
  if (!value.is_array()) return std::unexpected(invalid_type(value, "a tuple of size 2"));
  if (value.size() != 2) return std::unexpected(invalid_length(value.size(), "a tuple of size 2"));
  auto rid = ArgumentTraits<commands::ResourceId>::decode(value[0]);
  if (!rid) return std::unexpected(rid.error());
  auto kind = ArgumentTraits<MenuItemKind>::decode(value[1]);
  if (!kind) return std::unexpected(kind.error());
  return MenuItemReference{*rid, *kind};
}

std::expected<StockItemValue, std::string> ArgumentTraits<StockItemValue>::decode(const nlohmann::json& value) {
  if (value.is_string()) {
    const auto& name = value.get_ref<const std::string&>();
    const auto kind = stock_kind_from_name(name);
    if (!kind || *kind == StockKind::about) {
      return std::unexpected("unknown variant `" + name + "`, expected a predefined menu item");
    }
    return StockItemValue{*kind, std::nullopt};
  }
  if (value.is_object() && value.size() == 1 && value.contains("About")) {
    const auto& metadata = value.at("About");
    if (metadata.is_null()) return StockItemValue{StockKind::about, std::nullopt};
    auto about = read_about(metadata);
    if (!about) return std::unexpected(about.error());
    return StockItemValue{StockKind::about, std::move(*about)};
  }
  return std::unexpected(invalid_type(value, "a predefined menu item"));
}

std::expected<MenuItemDescription, std::string> ArgumentTraits<MenuItemDescription>::decode(
    const nlohmann::json& value) {
  return read_description(value);
}

std::expected<NewItemOptions, std::string> ArgumentTraits<NewItemOptions>::decode(const nlohmann::json& value) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "struct NewOptions"));
  ObjectReader reader(value);
  NewItemOptions options;
  reader.optional("id", options.id);
  reader.optional("text", options.text);
  reader.optional("enabled", options.enabled);
  reader.optional("checked", options.checked);
  reader.optional("accelerator", options.accelerator);
  reader.optional("item", options.item);
  reader.optional("icon", options.icon);
  reader.optional("items", options.items);
  return reader.result(std::move(options));
}

}  // namespace talvenor::bridge
