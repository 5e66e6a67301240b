#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "platform/native_webview.hpp"
#include "platform/native_window.hpp"
#include "platform/screen.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::testing {

class FakeScreen;

// A display-free window: it keeps what is set so that queries read it back,
// and writes each change to a log as "OPERATION ID". Sizes and positions are
// logical; the scale factor is 2 unless a test says otherwise. Like a desktop
// window it keeps its size within its bounds, is centred and shown on the
// screen's monitors, moves the screen's pointer, and shares one focus with
// the other windows.
class FakeWindow final : public platform::NativeWindow {
 public:
  // `focus_holder` names the one window of the runtime that has the focus.
  FakeWindow(std::vector<std::string>& log, platform::WindowId id, const platform::WindowSpec& spec,
             FakeScreen& screen, platform::WindowId& focus_holder);

  double scale_factor() const override { return scale; }
  platform::LogicalPosition inner_position() const override { return {outer.x, outer.y + frame_top()}; }
  platform::LogicalPosition outer_position() const override { return outer; }
  platform::LogicalSize inner_size() const override { return inner; }
  platform::LogicalSize outer_size() const override { return {inner.width, inner.height + frame_top()}; }
  platform::WindowState state() const override;
  std::string title() const override { return title_text; }
  platform::Theme theme() const override { return chosen_theme.value_or(platform::Theme::light); }
  // `monitor` when a test set one; else the monitor that holds the shown window.
  std::optional<platform::Monitor> current_monitor() const override;
  platform::SizeConstraints size_constraints() const override { return constraints; }

  std::expected<void, std::string> set_flag(platform::WindowFlag flag, bool on) override;
  void set_title(std::string_view title) override;
  void set_inner_size(platform::LogicalSize size) override;
  void set_size_constraints(const platform::SizeConstraints& limits) override;
  void set_outer_position(platform::LogicalPosition position) override;
  std::expected<void, std::string> set_cursor_icon(std::string_view css_name) override;
  std::expected<void, std::string> set_cursor_position(platform::LogicalPosition position) override;
  void set_theme(std::optional<platform::Theme> theme) override;
  void set_background_colour(std::optional<platform::Colour> colour) override;
  std::expected<void, std::string> set_progress_bar(const platform::ProgressBar& progress) override;
  std::expected<void, std::string> set_badge_count(std::optional<std::int64_t> count) override;
  void set_icon(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) override;
  void request_user_attention(std::optional<platform::AttentionKind> kind) override;
  std::expected<void, std::string> set_fullscreen_on_monitor(platform::LogicalPosition point) override;
  std::expected<void, std::string> start_dragging() override;
  std::expected<void, std::string> start_resize_dragging(platform::ResizeEdge edge) override;

  void show() override;
  void hide() override;
  void center() override;
  void focus() override;
  void maximize() override;
  void unmaximize() override;
  void minimize() override;
  void unminimize() override;

  double scale = 2;
  double title_bar = 30;
  platform::LogicalPosition outer{100, 50};
  platform::LogicalSize inner;
  platform::WindowState current;
  std::string title_text;
  std::optional<platform::Theme> chosen_theme;
  std::optional<platform::Monitor> monitor;
  platform::SizeConstraints constraints;
  // While set, the operations that can fail fail with this reason.
  std::optional<std::string> failure;
  // What the window manager is told beyond the state.
  bool skips_taskbar = false;
  bool kept_below = false;

 private:
  double frame_top() const { return current.decorated ? title_bar : 0; }
  void keep_within_bounds();
  void note(const std::string& what);
  std::expected<void, std::string> fallible(const std::string& what);
  std::vector<std::string>& log_;
  platform::WindowId id_;
  FakeScreen& screen_;
  platform::WindowId& focus_holder_;
};

// A display-free web view, logged as "webview OPERATION ID". It fills its
// window until it is given a place or a size of its own.
class FakeWebView final : public platform::NativeWebView {
 public:
  FakeWebView(std::vector<std::string>& log, platform::WebViewId id, const FakeWindow& window)
      : log_(log), id_(id), window_(window) {}

  double scale_factor() const override { return scale; }
  platform::LogicalPosition position() const override { return at; }
  platform::LogicalSize size() const override { return follows_window ? window_.inner_size() : extent; }
  void set_position(platform::LogicalPosition position) override;
  void set_size(platform::LogicalSize size) override;
  void set_auto_resize(bool on) override;
  void focus() override { note("focus"); }
  void set_zoom(double factor) override;
  void set_background_colour(std::optional<platform::Colour> colour) override;
  void show() override { note("show"); }
  void hide() override { note("hide"); }
  // Both end at once, with `completion`.
  void print(platform::Completion done) override;
  void clear_browsing_data(platform::Completion done) override;
  void close() override;

  double scale = 2;
  platform::LogicalPosition at;
  platform::LogicalSize extent;  // while it does not follow its window
  bool follows_window = true;
  bool closed = false;
  std::expected<void, std::string> completion;

 private:
  void note(const std::string& what);
  std::vector<std::string>& log_;
  platform::WebViewId id_;
  const FakeWindow& window_;
};

// Monitors and a pointer that tests set.
class FakeScreen final : public platform::Screen {
 public:
  std::vector<platform::Monitor> monitors() const override { return attached; }
  std::optional<platform::Monitor> primary_monitor() const override;
  std::optional<platform::Monitor> monitor_at(platform::LogicalPosition point) const override;
  platform::LogicalPosition cursor_position() const override { return cursor; }

  std::vector<platform::Monitor> attached;  // the first is the primary
  platform::LogicalPosition cursor;
};

}  // namespace talvenor::testing
