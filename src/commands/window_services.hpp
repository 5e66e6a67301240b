#pragma once

#include <expected>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/resource_tables.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::commands {

inline constexpr std::string_view window_not_found_text = "window not found";
inline constexpr std::string_view webview_not_found_text = "webview not found";

// Why a window asked for by a page was not made: its options could not be
// read (the reader's text, reported against the "options" argument), or the
// application refused to make it (the text as it is).
struct CreationFailure {
  enum class Stage { reading_options, creating };
  Stage stage = Stage::creating;
  std::string text;
};
using Creation = std::expected<void, CreationFailure>;

// A live web view as the application registered it.
struct WebViewRecord {
  platform::WebViewId id = 0;
  std::string label;
  std::string window_label;
  platform::WindowId window = 0;
};

// What the window and web view families ask of the application that holds
// the registries. Lookups are safe on any thread; request_close and
// destroy_window run on the main thread.
struct WindowServices {
  platform::ShellRuntime& runtime;
  ResourceTables& resources;
  std::function<std::optional<platform::WindowId>(std::string_view label)> find_window;
  // Open windows' labels, oldest first.
  std::function<std::vector<std::string>()> window_labels;
  // As if the user had pressed the window's close button.
  std::function<void(platform::WindowId window)> request_close;
  // A window without a web view, from WindowOptions JSON.
  std::function<Creation(const nlohmann::json& options)> create_window;
  // A window filled by its web view, from WindowOptions JSON.
  std::function<Creation(const nlohmann::json& options)> create_webview_window;
  // Live web views, oldest first.
  std::function<std::vector<WebViewRecord>()> webviews;
  std::function<std::optional<WebViewRecord>(std::string_view label)> find_webview;
  // Forgets everything held for the web view, then closes it; its window stays.
  std::function<std::expected<void, std::string>(const WebViewRecord& webview)> close_webview;
};

}  // namespace talvenor::commands
