/*
 * Turns JSON into WindowOptions through one table that ties each key to a member and, where
 * needed, to a reader of its own. The readers check the JSON type before taking the value out and
 * return an error text on a mismatch. Text input is parsed first and then takes the same path as a
 * ready JSON value. The list of keys offered to other code is derived from that same table, so the
 * two cannot drift apart.
 */
#include "app/config/window_options.hpp"

#include <tuple>
#include <utility>

#include "app/config/user_agent.hpp"
#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_reader.hpp"
#include "bridge/json/json_record.hpp"
#include "bridge/json/json_value_errors.hpp"
#include "bridge/json/name_table.hpp"
#include "commands/windows/colour.hpp"
#include "commands/windows/window_names.hpp"

namespace talvenor::app {
namespace {

using bridge::invalid_length;
using bridge::invalid_type;
using bridge::invalid_value;

using nlohmann::json;

// What a reader returns: the value, or the text that says why it was refused.
template <typename T>
using Read = std::expected<T, std::string>;

// The array size is part of the type, so a new policy needs both a row and a higher count.
constexpr bridge::NameTable<BackgroundThrottlingPolicy, 3> throttling_names = {{
    {"disabled", BackgroundThrottlingPolicy::disabled},
    {"throttle", BackgroundThrottlingPolicy::throttle},
    {"suspend", BackgroundThrottlingPolicy::suspend},
}};

constexpr bridge::NameTable<ScrollBarStyle, 2> scroll_bar_style_names = {{
    {"default", ScrollBarStyle::default_style},
    {"fluentOverlay", ScrollBarStyle::fluent_overlay},
}};

// How the members of WindowOptions read their values where a command's
// argument of the same type would read it differently. Each sees a value that
// is not null when its member is optional.

template <typename Enum, auto& Names>
Read<Enum> read_named(const json& value) {
  // The table is a template argument, which makes each instance a plain function of the JSON value
  // alone, the shape the field table takes.
  return bridge::read_name(value, Names);
}

// Integers and fractions are both accepted, so 800 and 800.5 work alike. Without the test, get
// would throw on another type instead of giving an error text.
Read<double> read_number(const json& value) {
  if (!value.is_number()) return std::unexpected(invalid_type(value, "a number"));
  return value.get<double>();
}

// Takes the text as it stands; whether the path exists or is absolute is not checked here.
Read<std::filesystem::path> read_path(const json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a path"));
  return std::filesystem::path(value.get<std::string>());
}

// Only the type can be refused here, because window_url_from_text finds a form for any string.
Read<WindowUrl> read_window_url(const json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a URL or a path of the application"));
  return window_url_from_text(value.get_ref<const std::string&>());
}

// Stricter than the reader for a window's page: text that does not parse as a URL is an error
// here, not a path. The message quotes the value given but drops the parser's own reason.
Read<url::Url> read_absolute_url(const json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "an absolute URL"));
  auto parsed = url::Url::parse(value.get_ref<const std::string&>());
  if (!parsed) return std::unexpected(invalid_value(value, "an absolute URL"));
  return std::move(*parsed);
}

// The text goes out as a header, so it is held to the header's grammar.
Read<std::string> read_user_agent(const json& value) {
  // The type is tested first because get_ref throws when the value is not a string. Such a value
  // skips the grammar check and goes to the ordinary string decoder below, and so does an empty
  // string, which the grammar check accepts.
  if (value.is_string() && !is_user_agent_header(value.get_ref<const std::string&>())) {
    return std::unexpected(invalid_value(value, "a user agent: products and comments"));
  }
  return bridge::ArgumentTraits<std::string>::decode(value);
}

// The small records: all members required, none other allowed.
constexpr auto margin_fields = std::tuple{
    bridge::required("width", &OverflowMargin::width, read_number),
    bridge::required("height", &OverflowMargin::height, read_number),
};

// Reads into the platform's own position type, so its members and these keys must stay in step.
constexpr auto position_fields = std::tuple{
    bridge::required("x", &platform::LogicalPosition::x, read_number),
    bridge::required("y", &platform::LogicalPosition::y, read_number),
};

// Accepts two shapes. A boolean is settled first; anything else goes to the record reader, whose
// message therefore names both shapes. A given false is stored as false, which differs from a
// missing member, where the optional stays empty.
Read<PreventOverflow> read_prevent_overflow(const json& value) {
  if (value.is_boolean()) return PreventOverflow(value.get<bool>());
  return bridge::transform(
      bridge::read_record<OverflowMargin>(
          value, margin_fields, {.expected = "a boolean or a margin with width and height", .closed = true}),
      [](const OverflowMargin& margin) { return PreventOverflow(margin); });
}

// Both coordinates must be given: {"x": 10} alone is refused, as is an object with a third key.
Read<platform::LogicalPosition> read_position(const json& value) {
  return bridge::read_record<platform::LogicalPosition>(
      value, position_fields, {.expected = "a position with x and y", .closed = true});
}

// Checks just that the value is an object and keeps a copy; the keys inside are not examined, so a
// misspelt one is not reported here.
Read<WindowEffects> read_window_effects(const json& value) {
  if (!value.is_object()) return std::unexpected(invalid_type(value, "a window effects record"));
  return WindowEffects{value};
}

// Takes the 16 bytes as a JSON array of numbers, not as text. The length is checked before the
// loop, which indexes the array without a check of its own.
Read<DataStoreIdentifier> read_data_store_identifier(const json& value) {
  if (!value.is_array()) return std::unexpected(invalid_type(value, "an array of 16 bytes"));
  if (value.size() != 16) return std::unexpected(invalid_length(value.size(), "an array of 16 bytes"));
  DataStoreIdentifier bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const json& element = value[i];
    // True for signed and unsigned integers but not for floating-point numbers, so 12.0 is refused
    // for its type even though its value is whole.
    if (!element.is_number_integer()) return std::unexpected(invalid_type(element, "a byte from 0 to 255"));
    // The order matters: a negative number such as -1 is held as signed and is refused by the
    // first test, before get could turn it into a huge unsigned value. 255 passes and 256 does
    // not.
    if (!element.is_number_unsigned() || element.get<std::uint64_t>() > 255) {
      return std::unexpected(invalid_value(element, "a byte from 0 to 255"));
    }
    // The cast cannot lose anything, as the value is at most 255 by now.
    bytes[i] = static_cast<std::uint8_t>(element.get<std::uint64_t>());
  }
  return bytes;
}

using W = WindowOptions;
using bridge::optional;

// Every member may be left out; other keys name the same field in kebab case
// (one also in snake case).
constexpr auto fields = std::tuple{
    optional("label", &W::label),
    optional("create", &W::create),
    optional("url", &W::url, read_window_url),
    optional("userAgent", &W::user_agent, read_user_agent).also_named("user-agent"),
    optional("dragDropEnabled", &W::drag_drop_enabled).also_named("drag-drop-enabled"),
    optional("center", &W::center),
    optional("x", &W::x, read_number),
    optional("y", &W::y, read_number),
    optional("width", &W::width, read_number),
    optional("height", &W::height, read_number),
    optional("minWidth", &W::min_width, read_number).also_named("min-width"),
    optional("minHeight", &W::min_height, read_number).also_named("min-height"),
    optional("maxWidth", &W::max_width, read_number).also_named("max-width"),
    optional("maxHeight", &W::max_height, read_number).also_named("max-height"),
    optional("preventOverflow", &W::prevent_overflow, read_prevent_overflow).also_named("prevent-overflow"),
    optional("resizable", &W::resizable),
    optional("maximizable", &W::maximizable),
    optional("minimizable", &W::minimizable),
    optional("closable", &W::closable),
    optional("title", &W::title),
    optional("fullscreen", &W::fullscreen),
    optional("focus", &W::focus),
    optional("focusable", &W::focusable),
    optional("transparent", &W::transparent),
    optional("maximized", &W::maximized),
    optional("visible", &W::visible),
    optional("decorations", &W::decorations),
    optional("alwaysOnBottom", &W::always_on_bottom).also_named("always-on-bottom"),
    optional("alwaysOnTop", &W::always_on_top).also_named("always-on-top"),
    optional("visibleOnAllWorkspaces", &W::visible_on_all_workspaces).also_named("visible-on-all-workspaces"),
    optional("contentProtected", &W::content_protected).also_named("content-protected"),
    optional("skipTaskbar", &W::skip_taskbar).also_named("skip-taskbar"),
    optional("windowClassname", &W::window_classname),
    optional("noRedirectionBitmap", &W::no_redirection_bitmap).also_named("no-redirection-bitmap"),
    optional("theme", &W::theme),
    optional("titleBarStyle", &W::title_bar_style).also_named("title-bar-style"),
    optional("trafficLightPosition", &W::traffic_light_position, read_position)
        .also_named("traffic-light-position"),
    optional("hiddenTitle", &W::hidden_title).also_named("hidden-title"),
    optional("acceptFirstMouse", &W::accept_first_mouse).also_named("accept-first-mouse"),
    optional("tabbingIdentifier", &W::tabbing_identifier).also_named("tabbing-identifier"),
    optional("additionalBrowserArgs", &W::additional_browser_args).also_named("additional-browser-args"),
    optional("shadow", &W::shadow),
    optional("windowEffects", &W::window_effects, read_window_effects).also_named("window-effects"),
    optional("incognito", &W::incognito),
    optional("parent", &W::parent),
    optional("proxyUrl", &W::proxy_url, read_absolute_url).also_named("proxy-url"),
    optional("zoomHotkeysEnabled", &W::zoom_hotkeys_enabled).also_named("zoom-hotkeys-enabled"),
    optional("browserExtensionsEnabled", &W::browser_extensions_enabled)
        .also_named("browser-extensions-enabled"),
    optional("useHttpsScheme", &W::use_https_scheme).also_named("use-https-scheme"),
    optional("devtools", &W::devtools),
    optional("backgroundColor", &W::background_colour).also_named("background-color"),
    optional("backgroundThrottling", &W::background_throttling,
             read_named<BackgroundThrottlingPolicy, throttling_names>)
        .also_named("background-throttling"),
    optional("javascriptDisabled", &W::javascript_disabled).also_named("javascript-disabled"),
    optional("allowLinkPreview", &W::allow_link_preview).also_named("allow-link-preview"),
    optional("disableInputAccessoryView", &W::disable_input_accessory_view)
        .also_named("disable-input-accessory-view", "disable_input_accessory_view"),
    optional("dataDirectory", &W::data_directory, read_path).also_named("data-directory"),
    optional("dataStoreIdentifier", &W::data_store_identifier, read_data_store_identifier)
        .also_named("data-store-identifier"),
    optional("scrollBarStyle", &W::scroll_bar_style, read_named<ScrollBarStyle, scroll_bar_style_names>)
        .also_named("scroll-bar-style"),
    optional("limitNavigationsToAppBoundDomains", &W::limit_navigations_to_app_bound_domains)
        .also_named("limit-navigations-to-app-bound-domains"),
    optional("activityName", &W::activity_name).also_named("activity-name"),
    optional("createdByActivityName", &W::created_by_activity_name).also_named("created-by-activity-name"),
    optional("requestedBySceneIdentifier", &W::requested_by_scene_identifier)
        .also_named("requested-by-scene-identifier"),
    optional("generalAutofillEnabled", &W::general_autofill_enabled).also_named("general-autofill-enabled"),
};

// Copies the key and aliases out of each row at compile time, leaving the member pointers and
// readers behind. The rows have different types, so they cannot be looped over; unpacking the
// tuple gives one array entry per row, in the same order.
constexpr auto field_keys = std::apply(
    [](const auto&... field) {
      return std::array<WindowOptionField, sizeof...(field)>{WindowOptionField{field.name, field.aliases}...};
    },
    fields);

}  // namespace

WindowUrl window_url_from_text(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed) return AppPath{std::string(text)};
  // The scheme is looked at before the move, because the parsed URL must not be used after it.
  if (parsed->scheme() == "http" || parsed->scheme() == "https") return ExternalUrl{std::move(*parsed)};
  return CustomSchemeUrl{std::move(*parsed)};
}

// The span refers to a compile-time array with static storage, so it stays valid for the whole
// run.
std::span<const WindowOptionField> window_option_fields() { return field_keys; }

// The last argument words the complaint for a value that is not an object.
std::expected<WindowOptions, std::string> read_window_options(const nlohmann::json& value) {
  return bridge::read_record_in_member_order<WindowOptions>(value, fields, "window options (a JSON object)");
}

// Adds only the parsing step; from there on both entry points share the same rules and messages.
std::expected<WindowOptions, std::string> read_window_options_text(std::string_view json_text) {
  return bridge::and_then(bridge::read_json(json_text),
                          [](const nlohmann::json& value) { return read_window_options(value); });
}

}  // namespace talvenor::app
