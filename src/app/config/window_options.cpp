#include "app/config/window_options.hpp"

#include <algorithm>
#include <bitset>
#include <type_traits>
#include <utility>
#include <vector>

#include "app/config/user_agent.hpp"
#include "commands/windows/colour.hpp"
#include "commands/windows/window_names.hpp"
#include "bridge/json/json_value_errors.hpp"
#include "bridge/json/json_reader.hpp"
#include "bridge/json/name_table.hpp"

namespace talvenor::app {
namespace {

using bridge::duplicate_field;
using bridge::invalid_length;
using bridge::invalid_type;
using bridge::invalid_value;
using bridge::missing_field;
using bridge::unknown_field;

using nlohmann::json;

template <typename T>
using Read = std::expected<T, std::string>;

// Fixed-vocabulary values are looked up by exact name.
template <typename Enum>
struct Vocabulary;

template <>
struct Vocabulary<platform::Theme> {
  static constexpr const auto& entries = commands::theme_names;
};

template <>
struct Vocabulary<platform::TitleBarStyle> {
  static constexpr const auto& entries = commands::title_bar_style_names;
};

template <>
struct Vocabulary<BackgroundThrottling> {
  static constexpr std::array<std::pair<std::string_view, BackgroundThrottling>, 3> entries = {{
      {"disabled", BackgroundThrottling::disabled},
      {"throttle", BackgroundThrottling::throttle},
      {"suspend", BackgroundThrottling::suspend},
  }};
};

template <>
struct Vocabulary<ScrollBarStyle> {
  static constexpr std::array<std::pair<std::string_view, ScrollBarStyle>, 2> entries = {{
      {"default", ScrollBarStyle::default_style},
      {"fluentOverlay", ScrollBarStyle::fluent_overlay},
  }};
};

template <typename Enum>
Read<Enum> read_variant(const json& value) {
  return bridge::read_name(value, Vocabulary<Enum>::entries);
}

Read<double> read_number(const json& value) {
  if (!value.is_number()) return std::unexpected(invalid_type(value, "a number"));
  return value.get<double>();
}

// The members of a small record, all required, none other allowed.
template <std::size_t N>
Read<std::array<double, N>> read_number_record(const json& value,
                                               const std::array<std::string_view, N>& names,
                                               std::string_view expected) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, expected));
  for (const auto& [name, member] : value.items()) {
    if (std::ranges::find(names, name) == names.end()) return std::unexpected(unknown_field(name, names));
  }
  std::array<double, N> numbers{};
  for (std::size_t i = 0; i < N; ++i) {
    const auto member = value.find(names[i]);
    if (member == value.end()) return std::unexpected(missing_field(names[i]));
    auto number = read_number(*member);
    if (!number) return std::unexpected(number.error());
    numbers[i] = *number;
  }
  return numbers;
}

// How each member type of WindowOptions is read from one JSON value.
template <typename T>
struct ValueReader;

template <typename T>
struct ValueReader<std::optional<T>> {
  static Read<std::optional<T>> read(const json& value) {
    if (value.is_null()) return std::optional<T>();
    auto inner = ValueReader<T>::read(value);
    if (!inner) return std::unexpected(std::move(inner.error()));
    return std::optional<T>(std::move(*inner));
  }
};

template <>
struct ValueReader<bool> {
  static Read<bool> read(const json& value) {
    if (!value.is_boolean()) return std::unexpected(invalid_type(value, "a boolean"));
    return value.get<bool>();
  }
};

template <>
struct ValueReader<double> {
  static Read<double> read(const json& value) { return read_number(value); }
};

template <>
struct ValueReader<std::string> {
  static Read<std::string> read(const json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
    return value.get<std::string>();
  }
};

template <>
struct ValueReader<std::filesystem::path> {
  static Read<std::filesystem::path> read(const json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "a path"));
    return std::filesystem::path(value.get<std::string>());
  }
};

template <>
struct ValueReader<WindowUrl> {
  static Read<WindowUrl> read(const json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "a URL or a path of the application"));
    return window_url_from_text(value.get_ref<const std::string&>());
  }
};

template <>
struct ValueReader<url::Url> {
  static Read<url::Url> read(const json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "an absolute URL"));
    auto parsed = url::Url::parse(value.get_ref<const std::string&>());
    if (!parsed) return std::unexpected(invalid_value(value, "an absolute URL"));
    return std::move(*parsed);
  }
};

template <>
struct ValueReader<PreventOverflow> {
  static Read<PreventOverflow> read(const json& value) {
    if (value.is_boolean()) return PreventOverflow(value.get<bool>());
    constexpr std::array<std::string_view, 2> names = {"width", "height"};
    auto margin = read_number_record(value, names, "a boolean or a margin with width and height");
    if (!margin) return std::unexpected(std::move(margin.error()));
    return PreventOverflow(OverflowMargin{.width = (*margin)[0], .height = (*margin)[1]});
  }
};

template <>
struct ValueReader<platform::LogicalPosition> {
  static Read<platform::LogicalPosition> read(const json& value) {
    constexpr std::array<std::string_view, 2> names = {"x", "y"};
    auto position = read_number_record(value, names, "a position with x and y");
    if (!position) return std::unexpected(std::move(position.error()));
    return platform::LogicalPosition{.x = (*position)[0], .y = (*position)[1]};
  }
};

template <>
struct ValueReader<platform::Colour> {
  static Read<platform::Colour> read(const json& value) { return commands::read_colour(value); }
};

template <>
struct ValueReader<WindowEffects> {
  static Read<WindowEffects> read(const json& value) {
    if (!value.is_object()) return std::unexpected(invalid_type(value, "a window effects record"));
    return WindowEffects{value};
  }
};

template <>
struct ValueReader<DataStoreIdentifier> {
  static Read<DataStoreIdentifier> read(const json& value) {
    if (!value.is_array()) return std::unexpected(invalid_type(value, "an array of 16 bytes"));
    if (value.size() != 16) return std::unexpected(invalid_length(value.size(), "an array of 16 bytes"));
    DataStoreIdentifier bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const json& element = value[i];
      if (!element.is_number_integer()) return std::unexpected(invalid_type(element, "a byte from 0 to 255"));
      if (!element.is_number_unsigned() || element.get<std::uint64_t>() > 255) {
        return std::unexpected(invalid_value(element, "a byte from 0 to 255"));
      }
      bytes[i] = static_cast<std::uint8_t>(element.get<std::uint64_t>());
    }
    return bytes;
  }
};

template <typename Enum>
requires std::is_enum_v<Enum>
struct ValueReader<Enum> {
  static Read<Enum> read(const json& value) { return read_variant<Enum>(value); }
};

template <auto Member>
std::expected<void, std::string> read_member(const json& value, WindowOptions& options) {
  using T = std::remove_cvref_t<decltype(options.*Member)>;
  auto read = ValueReader<T>::read(value);
  if (!read) return std::unexpected(std::move(read.error()));
  options.*Member = std::move(*read);
  return {};
}

using W = WindowOptions;

// The text goes out as a header, so it is held to the header's grammar.
std::expected<void, std::string> read_user_agent(const json& value, WindowOptions& options) {
  if (value.is_string() && !is_user_agent_header(value.get_ref<const std::string&>())) {
    return std::unexpected(invalid_value(value, "a user agent: products and comments"));
  }
  return read_member<&W::user_agent>(value, options);
}

constexpr std::array<WindowOptionField, 63> fields = {{
    {"label", {}, &read_member<&W::label>},
    {"create", {}, &read_member<&W::create>},
    {"url", {}, &read_member<&W::url>},
    {"userAgent", {"user-agent"}, &read_user_agent},
    {"dragDropEnabled", {"drag-drop-enabled"}, &read_member<&W::drag_drop_enabled>},
    {"center", {}, &read_member<&W::center>},
    {"x", {}, &read_member<&W::x>},
    {"y", {}, &read_member<&W::y>},
    {"width", {}, &read_member<&W::width>},
    {"height", {}, &read_member<&W::height>},
    {"minWidth", {"min-width"}, &read_member<&W::min_width>},
    {"minHeight", {"min-height"}, &read_member<&W::min_height>},
    {"maxWidth", {"max-width"}, &read_member<&W::max_width>},
    {"maxHeight", {"max-height"}, &read_member<&W::max_height>},
    {"preventOverflow", {"prevent-overflow"}, &read_member<&W::prevent_overflow>},
    {"resizable", {}, &read_member<&W::resizable>},
    {"maximizable", {}, &read_member<&W::maximizable>},
    {"minimizable", {}, &read_member<&W::minimizable>},
    {"closable", {}, &read_member<&W::closable>},
    {"title", {}, &read_member<&W::title>},
    {"fullscreen", {}, &read_member<&W::fullscreen>},
    {"focus", {}, &read_member<&W::focus>},
    {"focusable", {}, &read_member<&W::focusable>},
    {"transparent", {}, &read_member<&W::transparent>},
    {"maximized", {}, &read_member<&W::maximized>},
    {"visible", {}, &read_member<&W::visible>},
    {"decorations", {}, &read_member<&W::decorations>},
    {"alwaysOnBottom", {"always-on-bottom"}, &read_member<&W::always_on_bottom>},
    {"alwaysOnTop", {"always-on-top"}, &read_member<&W::always_on_top>},
    {"visibleOnAllWorkspaces", {"visible-on-all-workspaces"}, &read_member<&W::visible_on_all_workspaces>},
    {"contentProtected", {"content-protected"}, &read_member<&W::content_protected>},
    {"skipTaskbar", {"skip-taskbar"}, &read_member<&W::skip_taskbar>},
    {"windowClassname", {}, &read_member<&W::window_classname>},
    {"noRedirectionBitmap", {"no-redirection-bitmap"}, &read_member<&W::no_redirection_bitmap>},
    {"theme", {}, &read_member<&W::theme>},
    {"titleBarStyle", {"title-bar-style"}, &read_member<&W::title_bar_style>},
    {"trafficLightPosition", {"traffic-light-position"}, &read_member<&W::traffic_light_position>},
    {"hiddenTitle", {"hidden-title"}, &read_member<&W::hidden_title>},
    {"acceptFirstMouse", {"accept-first-mouse"}, &read_member<&W::accept_first_mouse>},
    {"tabbingIdentifier", {"tabbing-identifier"}, &read_member<&W::tabbing_identifier>},
    {"additionalBrowserArgs", {"additional-browser-args"}, &read_member<&W::additional_browser_args>},
    {"shadow", {}, &read_member<&W::shadow>},
    {"windowEffects", {"window-effects"}, &read_member<&W::window_effects>},
    {"incognito", {}, &read_member<&W::incognito>},
    {"parent", {}, &read_member<&W::parent>},
    {"proxyUrl", {"proxy-url"}, &read_member<&W::proxy_url>},
    {"zoomHotkeysEnabled", {"zoom-hotkeys-enabled"}, &read_member<&W::zoom_hotkeys_enabled>},
    {"browserExtensionsEnabled",
     {"browser-extensions-enabled"},
     &read_member<&W::browser_extensions_enabled>},
    {"useHttpsScheme", {"use-https-scheme"}, &read_member<&W::use_https_scheme>},
    {"devtools", {}, &read_member<&W::devtools>},
    {"backgroundColor", {"background-color"}, &read_member<&W::background_colour>},
    {"backgroundThrottling", {"background-throttling"}, &read_member<&W::background_throttling>},
    {"javascriptDisabled", {"javascript-disabled"}, &read_member<&W::javascript_disabled>},
    {"allowLinkPreview", {"allow-link-preview"}, &read_member<&W::allow_link_preview>},
    {"disableInputAccessoryView",
     {"disable-input-accessory-view", "disable_input_accessory_view"},
     &read_member<&W::disable_input_accessory_view>},
    {"dataDirectory", {"data-directory"}, &read_member<&W::data_directory>},
    {"dataStoreIdentifier", {"data-store-identifier"}, &read_member<&W::data_store_identifier>},
    {"scrollBarStyle", {"scroll-bar-style"}, &read_member<&W::scroll_bar_style>},
    {"limitNavigationsToAppBoundDomains",
     {"limit-navigations-to-app-bound-domains"},
     &read_member<&W::limit_navigations_to_app_bound_domains>},
    {"activityName", {"activity-name"}, &read_member<&W::activity_name>},
    {"createdByActivityName", {"created-by-activity-name"}, &read_member<&W::created_by_activity_name>},
    {"requestedBySceneIdentifier",
     {"requested-by-scene-identifier"},
     &read_member<&W::requested_by_scene_identifier>},
    {"generalAutofillEnabled", {"general-autofill-enabled"}, &read_member<&W::general_autofill_enabled>},
}};

// Every accepted key, in table order, for the unknown-field text.
const std::vector<std::string_view>& accepted_keys() {
  static const std::vector<std::string_view> keys = [] {
    std::vector<std::string_view> all;
    for (const auto& field : fields) {
      all.push_back(field.key);
      for (const auto alias : field.aliases) {
        if (!alias.empty()) all.push_back(alias);
      }
    }
    return all;
  }();
  return keys;
}

std::optional<std::size_t> field_index(std::string_view key) {
  if (key.empty()) return std::nullopt;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].key == key || fields[i].aliases[0] == key || fields[i].aliases[1] == key) return i;
  }
  return std::nullopt;
}

}  // namespace

WindowUrl window_url_from_text(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed) return AppPath{std::string(text)};
  if (parsed->scheme() == "http" || parsed->scheme() == "https") return ExternalUrl{std::move(*parsed)};
  return CustomSchemeUrl{std::move(*parsed)};
}

std::span<const WindowOptionField> window_option_fields() { return fields; }

std::expected<WindowOptions, std::string> read_window_options(const nlohmann::json& value) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "window options (a JSON object)"));
  WindowOptions options;
  std::bitset<fields.size()> seen;
  for (const auto& [key, member] : value.items()) {
    const auto index = field_index(key);
    if (!index) return std::unexpected(unknown_field(key, accepted_keys()));
    if (seen.test(*index)) return std::unexpected(duplicate_field(fields[*index].key));
    seen.set(*index);
    if (auto read = fields[*index].read(member, options); !read)
      return std::unexpected(std::move(read.error()));
  }
  return options;
}

std::expected<WindowOptions, std::string> read_window_options_text(std::string_view json_text) {
  auto value = bridge::read_json(json_text);
  if (!value) return std::unexpected(std::move(value.error()));
  return read_window_options(*value);
}

}  // namespace talvenor::app
