#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/data_stores.hpp"
#include "platform/shell_runtime.hpp"
#include "url/url.hpp"

namespace talvenor::app {

// Where a window's web view goes. A text that parses as an absolute URL is an
// external URL when its scheme is "http" or "https" and a private-scheme URL
// otherwise ("about:blank", "data:" and the like included); any other text is a
// path relative to the application's base URL.
struct AppPath {
  std::string path;
  friend bool operator==(const AppPath&, const AppPath&) = default;
};
struct ExternalUrl {
  url::Url url;
  friend bool operator==(const ExternalUrl&, const ExternalUrl&) = default;
};
struct CustomSchemeUrl {
  url::Url url;
  friend bool operator==(const CustomSchemeUrl&, const CustomSchemeUrl&) = default;
};
using WindowUrl = std::variant<AppPath, ExternalUrl, CustomSchemeUrl>;

WindowUrl window_url_from_text(std::string_view text);

// Keeps the window inside the screen: a flag, or a flag with a margin kept free.
struct OverflowMargin {
  double width = 0;
  double height = 0;
  friend bool operator==(const OverflowMargin&, const OverflowMargin&) = default;
};
using PreventOverflow = std::variant<bool, OverflowMargin>;

// JSON "disabled", "throttle", "suspend".
using platform::BackgroundThrottlingPolicy;
// JSON "default", "fluentOverlay".
enum class ScrollBarStyle { default_style, fluent_overlay };

// Window effects have no counterpart on this platform; the record is kept as
// given (a JSON object) so that it can be handed on unchanged.
struct WindowEffects {
  nlohmann::json record;
  friend bool operator==(const WindowEffects&, const WindowEffects&) = default;
};

using platform::DataStoreIdentifier;

// The options of one window and of the web view that fills it. Sizes and
// positions are in logical points. Enumerations read from JSON in lower case as
// their comments say; title bar styles as "visible", "transparent", "overlay"
// and themes as "light", "dark".
struct WindowOptions {
  std::string label = "main";
  bool create = true;
  WindowUrl url = AppPath{"index.html"};
  std::optional<std::string> user_agent{};
  bool drag_drop_enabled = true;
  bool center = false;
  std::optional<double> x{};
  std::optional<double> y{};
  double width = 800;
  double height = 600;
  std::optional<double> min_width{};
  std::optional<double> min_height{};
  std::optional<double> max_width{};
  std::optional<double> max_height{};
  std::optional<PreventOverflow> prevent_overflow{};
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::string title = "Varlo App";
  bool fullscreen = false;
  bool focus = true;
  bool focusable = true;
  bool transparent = false;
  bool maximized = false;
  bool visible = true;
  bool decorations = true;
  bool always_on_bottom = false;
  bool always_on_top = false;
  bool visible_on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  std::optional<std::string> window_classname{};
  bool no_redirection_bitmap = false;
  std::optional<platform::Theme> theme{};
  platform::TitleBarStyle title_bar_style = platform::TitleBarStyle::visible;
  std::optional<platform::LogicalPosition> traffic_light_position{};
  bool hidden_title = false;
  bool accept_first_mouse = false;
  std::optional<std::string> tabbing_identifier{};
  std::optional<std::string> additional_browser_args{};
  bool shadow = true;
  std::optional<WindowEffects> window_effects{};
  bool incognito = false;
  std::optional<std::string> parent{};
  std::optional<url::Url> proxy_url{};
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  bool use_https_scheme = false;
  std::optional<bool> devtools{};
  std::optional<platform::Colour> background_colour{};
  std::optional<BackgroundThrottlingPolicy> background_throttling{};
  bool javascript_disabled = false;
  bool allow_link_preview = true;
  bool disable_input_accessory_view = false;
  std::optional<std::filesystem::path> data_directory{};
  std::optional<DataStoreIdentifier> data_store_identifier{};
  ScrollBarStyle scroll_bar_style = ScrollBarStyle::default_style;
  bool limit_navigations_to_app_bound_domains = false;
  std::optional<std::string> activity_name{};
  std::optional<std::string> created_by_activity_name{};
  std::optional<std::string> requested_by_scene_identifier{};
  bool general_autofill_enabled = true;

  friend bool operator==(const WindowOptions&, const WindowOptions&) = default;
};

// One JSON member of WindowOptions: its camelCase key and the other keys that
// name the same field.
struct WindowOptionField {
  std::string_view key;
  std::array<std::string_view, 2> aliases;  // unused entries are empty
};

std::span<const WindowOptionField> window_option_fields();

// Reads a JSON object; a missing member keeps its default and null leaves an
// optional field absent. Refuses a member outside the table ("unknown field
// `X`, expected one of ..."), one field named twice through its keys
// ("duplicate field `minWidth`") and a value of the wrong type ("invalid type:
// ..., expected ...").
std::expected<WindowOptions, std::string> read_window_options(const nlohmann::json& value);
std::expected<WindowOptions, std::string> read_window_options_text(std::string_view json_text);

}  // namespace talvenor::app
