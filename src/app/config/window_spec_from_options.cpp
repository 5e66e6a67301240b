/*
 * Copies a window's options into the spec the native layer takes, folding paired or alternative
 * options into single optional values on the way. Two helpers settle the cases where a value may
 * be absent: half a size counts as no size, and the overflow option becomes either a margin or
 * nothing. The parent is left empty, because the options name it by label while the spec wants a
 * window id; WindowLifecycle::make_window fills it in afterwards.
 */
#include "app/config/window_spec_from_options.hpp"

namespace talvenor::app {
namespace {

std::optional<platform::LogicalSize> size_pair(const std::optional<double>& width,
                                               const std::optional<double>& height) {
  // A width of 400 with no height gives no limit at all, not a limit on one axis.
  if (!width || !height) return std::nullopt;
  return platform::LogicalSize{.width = *width, .height = *height};
}

// The margin kept free of a window that must not overflow its work area.
std::optional<platform::LogicalSize> overflow_margin(const std::optional<PreventOverflow>& prevent) {
  if (!prevent) return std::nullopt;
  if (const auto* margin = std::get_if<OverflowMargin>(&*prevent)) {
    return platform::LogicalSize{.width = margin->width, .height = margin->height};
  }
  // True gives a default LogicalSize, which still counts as a margin being set; false ends as
  // none, just like an absent option. std::get relies on bool being the only other alternative and
  // would throw on a third.
  if (std::get<bool>(*prevent)) return platform::LogicalSize{};
  return std::nullopt;
}

}  // namespace

platform::WindowSpec window_spec_from_options(const WindowOptions& options) {
  std::optional<platform::LogicalPosition> position;
  if (options.x && options.y) position = platform::LogicalPosition{.x = *options.x, .y = *options.y};
  return platform::WindowSpec{
      .label = options.label,
      .title = options.title,
      .inner_size = {.width = options.width, .height = options.height},
      .min_inner_size = size_pair(options.min_width, options.min_height),
      .max_inner_size = size_pair(options.max_width, options.max_height),
      .position = position,
      .center = options.center,
      .overflow_margin = overflow_margin(options.prevent_overflow),
      .resizable = options.resizable,
      .maximizable = options.maximizable,
      .minimizable = options.minimizable,
      .closable = options.closable,
      .visible = options.visible,
      .focused = options.focus,
      .focusable = options.focusable,
      .decorations = options.decorations,
      .shadow = options.shadow,
      .fullscreen = options.fullscreen,
      .maximized = options.maximized,
      .always_on_top = options.always_on_top,
      .always_on_bottom = options.always_on_bottom,
      .skip_taskbar = options.skip_taskbar,
      .visible_on_all_workspaces = options.visible_on_all_workspaces,
      .content_protected = options.content_protected,
      .hidden_title = options.hidden_title,
      .title_bar_style = options.title_bar_style,
      .theme = options.theme,
      .background_colour = options.background_colour,
      .parent = std::nullopt,  // a label: the application looks it up
  };
}

}  // namespace talvenor::app
