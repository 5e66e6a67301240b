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

// A display-free window: it keeps what is set so that queries read it back,
// and writes each change to a log as "OPERATION ID". Sizes and positions are
// logical; the scale factor is 2 unless a test says otherwise.
class FakeWindow final : public platform::NativeWindow {
 public:
  FakeWindow(std::vector<std::string>& log, platform::WindowId id, const platform::WindowSpec& spec);

  double scale_factor() const override { return scale; }
  platform::LogicalPosition inner_position() const override { return {outer.x, outer.y + title_bar}; }
  platform::LogicalPosition outer_position() const override { return outer; }
  platform::LogicalSize inner_size() const override { return inner; }
  platform::LogicalSize outer_size() const override { return {inner.width, inner.height + title_bar}; }
  platform::WindowState state() const override { return current; }
  std::string title() const override { return title_text; }
  platform::Theme theme() const override { return chosen_theme.value_or(platform::Theme::light); }
  std::optional<platform::Monitor> current_monitor() const override { return monitor; }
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
  void center() override { note("center"); }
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

 private:
  void note(const std::string& what);
  std::expected<void, std::string> fallible(const std::string& what);
  std::vector<std::string>& log_;
  platform::WindowId id_;
};

// A display-free web view, logged as "webview OPERATION ID".
class FakeWebView final : public platform::NativeWebView {
 public:
  FakeWebView(std::vector<std::string>& log, platform::WebViewId id) : log_(log), id_(id) {}

  double scale_factor() const override { return scale; }
  platform::LogicalPosition position() const override { return at; }
  platform::LogicalSize size() const override { return extent; }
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
  void close() override { note("close"); }

  double scale = 2;
  platform::LogicalPosition at;
  platform::LogicalSize extent{800, 600};
  std::expected<void, std::string> completion;

 private:
  void note(const std::string& what);
  std::vector<std::string>& log_;
  platform::WebViewId id_;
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
