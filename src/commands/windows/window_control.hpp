#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "commands/windows/window_registry.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::commands {

// Why a window asked for by a page was not made: its options could not be
// read (the reader's text, reported against the "options" argument), or the
// application refused to make it (the text as it is).
struct CreationFailure {
  enum class Stage { reading_options, creating };
  Stage stage = Stage::creating;
  std::string text;
};
using Creation = std::expected<void, CreationFailure>;

// What the window and web view families ask of the application beyond
// looking windows up: making, closing and taking apart.
class WindowControl {
 public:
  virtual ~WindowControl() = default;

  // A window without a web view, from WindowOptions JSON. Any thread.
  virtual Creation create_window(const nlohmann::json& options) = 0;
  // A window filled by its web view, from WindowOptions JSON. Any thread.
  virtual Creation create_webview_window(const nlohmann::json& options) = 0;
  // As if the user had pressed the window's close button. Main thread.
  virtual void request_close(platform::WindowId window) = 0;
  // Forgets everything held for the web view, then closes it; its window
  // stays. Any thread.
  virtual std::expected<void, std::string> close_webview(const WebViewRecord& webview) = 0;
};

}  // namespace talvenor::commands
