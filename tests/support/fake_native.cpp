/*
 * Stands in for native windows, web views and monitors by keeping their state in plain fields and
 * appending a line to a shared log for the calls made on them. Window and web view lines end with
 * the object's id, so several can share one log. Calls that may fail go through fallible, which a
 * preset failure stops before anything is logged. Windows hold focus through one id they reach by
 * reference, and find their monitor and move the cursor through the screen they are given.
 */
#include "support/fake_native.hpp"

#include <algorithm>
#include <array>
#include <sstream>

namespace talvenor::testing {
namespace {

// set_flag indexes this by the numeric value of WindowFlag, without a bounds check, so the order
// must follow the enum and a new flag needs its name at the same place.
constexpr std::array<std::string_view, 18> flag_names = {
    "resizable",
    "maximizable",
    "minimizable",
    "closable",
    "enabled",
    "focusable",
    "decorations",
    "shadow",
    "always_on_top",
    "always_on_bottom",
    "visible_on_all_workspaces",
    "content_protected",
    "skip_taskbar",
    "fullscreen",
    "simple_fullscreen",
    "cursor_grab",
    "cursor_visible",
    "ignore_cursor_events",
};

// The arguments written one after another, numbers as the stream writes them
// ("400", "12.5"), booleans as "true" or "false".
template <class... Parts>
std::string text(const Parts&... parts) {
  // The stream's default precision keeps six significant digits, so 1234.567 is logged as 1234.57.
  std::ostringstream out;
  out << std::boolalpha;
  (out << ... << parts);
  return out.str();
}

std::string bound(const std::optional<double>& value) { return value ? text(*value) : "-"; }

std::string colour_text(const std::optional<platform::Colour>& colour) {
  if (!colour) return "background none";
  // The int casts make the stream write numbers, where an 8-bit channel would come out as a
  // character.
  return text("background ", int{colour->red}, ",", int{colour->green}, ",", int{colour->blue}, ",",
              int{colour->alpha});
}

// Where a frame of `frame` size sits centred in the monitor's work area.
platform::LogicalPosition centred(const platform::Monitor& monitor, platform::LogicalSize frame) {
  // A 400x300 frame in a 1440x900 work area at 0,25 lands at 520,325. A frame larger than the area
  // starts before the area's origin.
  return {monitor.work_position.x + (monitor.work_size.width - frame.width) / 2,
          monitor.work_position.y + (monitor.work_size.height - frame.height) / 2};
}

}  // namespace

// Copies the description into the fields directly instead of calling the setters, so making a
// window logs nothing here.
FakeWindow::FakeWindow(std::vector<std::string>& log, platform::WindowId id, const platform::WindowSpec& spec,
                       FakeScreen& screen, platform::WindowId& focus_holder)
    : inner(spec.inner_size),
      title_text(spec.title),
      log_(log),
      id_(id),
      screen_(screen),
      focus_holder_(focus_holder) {
  current.resizable = spec.resizable;
  current.maximizable = spec.maximizable;
  current.minimizable = spec.minimizable;
  current.closable = spec.closable;
  current.visible = spec.visible;
  current.decorated = spec.decorations;
  current.always_on_top = spec.always_on_top;
  current.fullscreen = spec.fullscreen;
  current.maximized = spec.maximized;
  chosen_theme = spec.theme;
  skips_taskbar = spec.skip_taskbar;
  kept_below = spec.always_on_bottom;
  if (spec.min_inner_size) {
    constraints.min_width = spec.min_inner_size->width;
    constraints.min_height = spec.min_inner_size->height;
  }
  if (spec.max_inner_size) {
    constraints.max_width = spec.max_inner_size->width;
    constraints.max_height = spec.max_inner_size->height;
  }
  // The limits are applied before centring asks for the outer size.
  keep_within_bounds();
  // An explicit position wins over center. Without a position, and with no centring asked for or
  // no monitor attached, outer keeps its initial value.
  if (spec.position) {
    outer = *spec.position;
  } else if (const auto primary = screen.primary_monitor(); spec.center && primary) {
    outer = centred(*primary, outer_size());
  }
  // A window made hidden leaves the focus where it was, even if the description asks for it.
  if (spec.visible && spec.focused) focus_holder_ = id_;
}

// Focus is worked out from the shared id on each call, so a window that takes it needs no access
// to the one that loses it.
platform::WindowState FakeWindow::state() const {
  platform::WindowState now = current;
  now.focused = focus_holder_ == id_;
  return now;
}

// A monitor set on the window wins, even while it is hidden. Otherwise a hidden window has none,
// and a visible one whose outer position lies on no monitor falls back to the primary, which may
// be missing too.
std::optional<platform::Monitor> FakeWindow::current_monitor() const {
  if (monitor) return monitor;
  if (!current.visible) return std::nullopt;
  if (auto holding = screen_.monitor_at(outer)) return holding;
  return screen_.primary_monitor();
}

void FakeWindow::center() {
  if (const auto on = current_monitor()) outer = centred(*on, outer_size());
  note("center");
}

// A missing limit falls back to the current size and so changes nothing. The maximum is applied
// last and wins a conflict: width 500 with minimum 800 and maximum 600 becomes 800, then 600.
void FakeWindow::keep_within_bounds() {
  inner.width = std::max(inner.width, constraints.min_width.value_or(inner.width));
  inner.height = std::max(inner.height, constraints.min_height.value_or(inner.height));
  inner.width = std::min(inner.width, constraints.max_width.value_or(inner.width));
  inner.height = std::min(inner.height, constraints.max_height.value_or(inner.height));
}

void FakeWindow::note(const std::string& what) { log_.push_back(what + " " + std::to_string(id_)); }

// A preset failure is returned before the note, so a refused call leaves no line in the log. It is
// not cleared here and also stops later calls.
std::expected<void, std::string> FakeWindow::fallible(const std::string& what) {
  if (failure) return std::unexpected(*failure);
  note(what);
  return {};
}

std::expected<void, std::string> FakeWindow::set_flag(platform::WindowFlag flag, bool on) {
  auto done = fallible(text(flag_names[static_cast<std::size_t>(flag)], " ", on));
  // Returning here keeps a refused change out of the state as well as the log.
  if (!done) return done;
  using platform::WindowFlag;
  switch (flag) {
    case WindowFlag::resizable:
      current.resizable = on;
      break;
    case WindowFlag::maximizable:
      current.maximizable = on;
      break;
    case WindowFlag::minimizable:
      current.minimizable = on;
      break;
    case WindowFlag::closable:
      current.closable = on;
      break;
    case WindowFlag::enabled:
      current.enabled = on;
      break;
    case WindowFlag::decorations:
      current.decorated = on;
      break;
    case WindowFlag::always_on_top:
      current.always_on_top = on;
      break;
    case WindowFlag::always_on_bottom:
      kept_below = on;
      break;
    case WindowFlag::skip_taskbar:
      skips_taskbar = on;
      break;
    case WindowFlag::fullscreen:
    // Both kinds share one field, so switching either off ends fullscreen whichever one began it.
    case WindowFlag::simple_fullscreen:
      current.fullscreen = on;
      break;
    // The remaining flags have no field here and show up only in the log.
    default:
      break;
  }
  return {};
}

void FakeWindow::set_title(std::string_view title) {
  title_text = title;
  note("title " + title_text);
}

void FakeWindow::set_inner_size(platform::LogicalSize size) {
  inner = size;
  keep_within_bounds();
  // Logs the size asked for, not the bounded one: with a minimum width of 200, asking for 100x100
  // logs "size 100x100" while inner.width is 200.
  note(text("size ", size.width, "x", size.height));
}

void FakeWindow::set_size_constraints(const platform::SizeConstraints& limits) {
  // Replaces the whole set, so a limit missing from the new one no longer applies.
  constraints = limits;
  keep_within_bounds();
  note(text("constraints ", bound(limits.min_width), " ", bound(limits.min_height), " ",
            bound(limits.max_width), " ", bound(limits.max_height)));
}

void FakeWindow::set_outer_position(platform::LogicalPosition position) {
  outer = position;
  note(text("position ", position.x, ",", position.y));
}

std::expected<void, std::string> FakeWindow::set_cursor_icon(std::string_view css_name) {
  return fallible("cursor " + std::string(css_name));
}

std::expected<void, std::string> FakeWindow::set_cursor_position(platform::LogicalPosition position) {
  auto done = fallible(text("cursor_position ", position.x, ",", position.y));
  // The position counts from the window's inner corner, while the screen's cursor is absolute:
  // 10,20 in a window whose inner corner is at 100,50 gives 110,70.
  if (done) screen_.cursor = {inner_position().x + position.x, inner_position().y + position.y};
  return done;
}

void FakeWindow::set_theme(std::optional<platform::Theme> theme) {
  chosen_theme = theme;
  note(!theme ? "theme system" : *theme == platform::Theme::dark ? "theme dark" : "theme light");
}

void FakeWindow::set_background_colour(std::optional<platform::Colour> colour) { note(colour_text(colour)); }

std::expected<void, std::string> FakeWindow::set_progress_bar(const platform::ProgressBar& progress) {
  // A missing status is logged as -1 and a missing progress as "-", so the line keeps its shape.
  return fallible(text("progress ", progress.status ? static_cast<int>(*progress.status) : -1, " ",
                       progress.progress ? std::to_string(*progress.progress) : "-"));
}

std::expected<void, std::string> FakeWindow::set_badge_count(std::optional<std::int64_t> count) {
  return fallible("badge " + (count ? std::to_string(*count) : "none"));
}

void FakeWindow::set_icon(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
  note(text("icon ", width, "x", height, " ", rgba.size(), " bytes"));
}

void FakeWindow::request_user_attention(std::optional<platform::AttentionKind> kind) {
  note(!kind                                        ? "attention none"
       : *kind == platform::AttentionKind::critical ? "attention critical"
                                                    : "attention informational");
}

std::expected<void, std::string> FakeWindow::set_fullscreen_on_monitor(platform::LogicalPosition point) {
  return fallible(text("fullscreen_on ", point.x, ",", point.y));
}

std::expected<void, std::string> FakeWindow::start_dragging() { return fallible("drag"); }

std::expected<void, std::string> FakeWindow::start_resize_dragging(platform::ResizeEdge edge) {
  return fallible(text("resize_drag ", static_cast<int>(edge)));
}

void FakeWindow::show() {
  current.visible = true;
  note("show");
}

void FakeWindow::hide() {
  current.visible = false;
  // Only the holder gives focus up, so hiding another window does not disturb it. A later show
  // does not take it back.
  if (focus_holder_ == id_) focus_holder_ = 0;
  note("hide");
}

void FakeWindow::focus() {
  focus_holder_ = id_;
  note("focus");
}

void FakeWindow::maximize() {
  current.maximized = true;
  note("maximize");
}

void FakeWindow::unmaximize() {
  current.maximized = false;
  note("unmaximize");
}

void FakeWindow::minimize() {
  current.minimized = true;
  note("minimize");
}

void FakeWindow::unminimize() {
  current.minimized = false;
  note("unminimize");
}

void FakeWebView::note(const std::string& what) {
  // The prefix tells these lines from those of a window with the same id.
  log_.push_back("webview " + what + " " + std::to_string(id_));
}

void FakeWebView::set_position(platform::LogicalPosition position) {
  // Read before follows_window is cleared, so that the view keeps the size it had while following
  // the window.
  extent = size();
  follows_window = false;
  at = position;
  note(text("position ", position.x, ",", position.y));
}

void FakeWebView::set_size(platform::LogicalSize size) {
  follows_window = false;
  extent = size;
  note(text("size ", size.width, "x", size.height));
}

void FakeWebView::set_auto_resize(bool on) {
  // Switching off freezes the present size. Switching on moves the view to the origin only if it
  // was not following already.
  if (!on) extent = size();
  if (on && !follows_window) at = {};
  follows_window = on;
  note(text("auto_resize ", on));
}

void FakeWebView::close() {
  closed = true;
  note("close");
}

void FakeWebView::set_zoom(double factor) { note(text("zoom ", factor)); }

void FakeWebView::set_background_colour(std::optional<platform::Colour> colour) { note(colour_text(colour)); }

void FakeWebView::print(platform::Completion done) {
  note("print");
  // Runs before print returns, with the outcome preset in completion, so callers must be ready for
  // an immediate callback.
  done(completion);
}

void FakeWebView::clear_browsing_data(platform::Completion done) {
  note("clear_browsing_data");
  done(completion);
}

std::optional<platform::Monitor> FakeScreen::primary_monitor() const {
  if (attached.empty()) return std::nullopt;
  // The first attached monitor counts as the primary, so the order of the list matters.
  return attached.front();
}

std::optional<platform::Monitor> FakeScreen::monitor_at(platform::LogicalPosition point) const {
  for (const auto& monitor : attached) {
    // The left and top edges belong to a monitor, the right and bottom ones do not: at x 1440,
    // between monitors spanning 0 to 1440 and 1440 to 2880, the second is found. Where monitors
    // overlap, the earlier in the list wins.
    if (point.x >= monitor.position.x && point.x < monitor.position.x + monitor.size.width &&
        point.y >= monitor.position.y && point.y < monitor.position.y + monitor.size.height)
      return monitor;
  }
  return std::nullopt;
}

}  // namespace talvenor::testing
