#include "commands/windows/window_family.hpp"

#include <array>
#include <memory>
#include <utility>

#include "bridge/routing/argument_decoder.hpp"
#include "commands/geometry/position_spec.hpp"
#include "commands/geometry/size_limits.hpp"
#include "commands/geometry/size_spec.hpp"
#include "commands/geometry/unit_tagged.hpp"
#include "commands/images/image_ref.hpp"
#include "commands/windows/colour.hpp"
#include "commands/windows/cursor_icon.hpp"
#include "commands/windows/effects_spec.hpp"
#include "commands/windows/progress_state.hpp"
#include "commands/windows/value_argument.hpp"
#include "commands/windows/window_names.hpp"
#include "commands/windows/window_results.hpp"
#include "commands/windows/window_target.hpp"

namespace talvenor::commands {
namespace {

using platform::NativeWindow;
using platform::WindowFlag;
using platform::WindowState;
using Failure = std::unexpected<std::string>;

// Commands that only read the window's state.
using StateQuery = bool (*)(const WindowState&);

constexpr std::pair<std::string_view, StateQuery> state_queries[] = {
    {"is_fullscreen", [](const WindowState& s) { return s.fullscreen; }},
    {"is_minimized", [](const WindowState& s) { return s.minimized; }},
    {"is_maximized", [](const WindowState& s) { return s.maximized; }},
    {"is_focused", [](const WindowState& s) { return s.focused; }},
    {"is_decorated", [](const WindowState& s) { return s.decorated; }},
    {"is_resizable", [](const WindowState& s) { return s.resizable; }},
    {"is_maximizable", [](const WindowState& s) { return s.maximizable; }},
    {"is_minimizable", [](const WindowState& s) { return s.minimizable; }},
    {"is_closable", [](const WindowState& s) { return s.closable; }},
    {"is_visible", [](const WindowState& s) { return s.visible; }},
    {"is_enabled", [](const WindowState& s) { return s.enabled; }},
    {"is_always_on_top", [](const WindowState& s) { return s.always_on_top; }},
};

constexpr std::pair<std::string_view, WindowFlag> flag_setters[] = {
    {"set_resizable", WindowFlag::resizable},
    {"set_maximizable", WindowFlag::maximizable},
    {"set_minimizable", WindowFlag::minimizable},
    {"set_closable", WindowFlag::closable},
    {"set_enabled", WindowFlag::enabled},
    {"set_focusable", WindowFlag::focusable},
    {"set_decorations", WindowFlag::decorations},
    {"set_shadow", WindowFlag::shadow},
    {"set_always_on_top", WindowFlag::always_on_top},
    {"set_always_on_bottom", WindowFlag::always_on_bottom},
    {"set_visible_on_all_workspaces", WindowFlag::visible_on_all_workspaces},
    {"set_content_protected", WindowFlag::content_protected},
    {"set_skip_taskbar", WindowFlag::skip_taskbar},
    {"set_fullscreen", WindowFlag::fullscreen},
    {"set_simple_fullscreen", WindowFlag::simple_fullscreen},
    {"set_cursor_grab", WindowFlag::cursor_grab},
    {"set_cursor_visible", WindowFlag::cursor_visible},
    {"set_ignore_cursor_events", WindowFlag::ignore_cursor_events},
};

using Action = void (*)(NativeWindow&);

constexpr std::pair<std::string_view, Action> actions[] = {
    {"show", [](NativeWindow& w) { w.show(); }},
    {"hide", [](NativeWindow& w) { w.hide(); }},
    {"center", [](NativeWindow& w) { w.center(); }},
    {"set_focus", [](NativeWindow& w) { w.focus(); }},
    {"maximize", [](NativeWindow& w) { w.maximize(); }},
    {"unmaximize", [](NativeWindow& w) { w.unmaximize(); }},
    {"minimize", [](NativeWindow& w) { w.minimize(); }},
    {"unminimize", [](NativeWindow& w) { w.unminimize(); }},
    {"toggle_maximize", [](NativeWindow& w) { w.state().maximized ? w.unmaximize() : w.maximize(); }},
    // What a double click on a drag region does: only where the user could
    // maximize the window by hand.
    {"internal_toggle_maximize",
     [](NativeWindow& w) {
       const WindowState state = w.state();
       if (!state.resizable || !state.maximizable) return;
       state.maximized ? w.unmaximize() : w.maximize();
     }},
};

// A command with its window: reads arguments, then works on the main thread,
// which answers.
using Body = CommandOutcome (*)(const WindowTarget& target);

// Applies a setter's "value" to the window.
template <class T, class Apply>
CommandOutcome set_value(const WindowTarget& target, Apply apply) {
  auto value = target.read<ValueArg<T>>();
  if (!value) return Failure(value.error());
  return target.on_window([apply, value = std::move(value->value)](NativeWindow& window) -> CommandResult {
    return apply(window, value);
  });
}

template <class T, class Apply>
CommandOutcome set_optional_value(const WindowTarget& target, Apply apply) {
  auto value = target.read<OptionalValueArg<T>>();
  if (!value) return Failure(value.error());
  return target.on_window([apply, value = std::move(value->value)](NativeWindow& window) -> CommandResult {
    return apply(window, value);
  });
}

// Replaces the minimum or the maximum size, leaving the other bound.
CommandOutcome set_size_bound(const WindowTarget& target, bool minimum) {
  return set_optional_value<SizeSpec>(
      target, [minimum](NativeWindow& window, const std::optional<SizeSpec>& size) {
        platform::SizeConstraints limits = window.size_constraints();
        std::optional<platform::LogicalSize> logical;
        if (size) logical = size->to_logical(window.scale_factor());
        auto& width = minimum ? limits.min_width : limits.max_width;
        auto& height = minimum ? limits.min_height : limits.max_height;
        width = logical.transform([](const platform::LogicalSize& s) { return s.width; });
        height = logical.transform([](const platform::LogicalSize& s) { return s.height; });
        window.set_size_constraints(limits);
        return nullptr;
      });
}

CommandResult monitor_or_null(const std::optional<platform::Monitor>& monitor) {
  if (!monitor) return nullptr;
  return monitor_json(*monitor);
}

CommandOutcome set_icon(const WindowTarget& target) {
  auto ref = target.read<ValueArg<ImageRef>>();
  if (!ref) return Failure(ref.error());
  auto image =
      resolve_image(ref->value, *target.services().resources.webview(target.invocation().webview_label));
  if (!image) return Failure(image.error());
  return target.on_window([picture = std::move(*image)](NativeWindow& window) -> CommandResult {
    window.set_icon(picture->rgba(), picture->width(), picture->height());
    return nullptr;
  });
}

// A point in physical pixels.
struct PointArgs {
  double x = 0;
  double y = 0;
  static constexpr auto fields = std::tuple{
      bridge::required("x", &PointArgs::x),
      bridge::required("y", &PointArgs::y),
  };
};

CommandOutcome monitor_from_point(const WindowTarget& target) {
  auto point = target.read<PointArgs>();
  if (!point) return Failure(point.error());
  auto& runtime = target.services().runtime;
  return target.on_window([&runtime, at = *point](NativeWindow& window) {
    const double scale = window.scale_factor();
    return monitor_or_null(runtime.screen().monitor_at({.x = at.x / scale, .y = at.y / scale}));
  });
}

CommandOutcome available_monitors(const WindowTarget& target) {
  auto& runtime = target.services().runtime;
  return target.on_window([&runtime](NativeWindow&) -> CommandResult {
    auto list = nlohmann::ordered_json::array();
    for (const platform::Monitor& monitor : runtime.screen().monitors())
      list.push_back(monitor_json(monitor));
    return list;
  });
}

CommandOutcome cursor_position(const WindowTarget& target) {
  auto& runtime = target.services().runtime;
  return target.on_window([&runtime](NativeWindow& window) -> CommandResult {
    const double scale = window.scale_factor();
    const platform::LogicalPosition at = runtime.screen().cursor_position();
    return nlohmann::ordered_json{{"x", at.x * scale}, {"y", at.y * scale}};
  });
}

// {"x": X, "y": Y} (or [X, Y]) in physical pixels.
std::expected<std::pair<double, double>, std::string> read_point(const nlohmann::json& value) {
  return read_number_pair<double>(value, "a point with `x` and `y`", "x", "y");
}

struct MonitorPointArg {
  std::pair<double, double> value;
  static constexpr auto fields = std::tuple{bridge::required("value", &MonitorPointArg::value, read_point)};
};

CommandOutcome set_fullscreen_on_monitor(const WindowTarget& target) {
  auto pair = target.read<MonitorPointArg>();
  if (!pair) return Failure(pair.error());
  return target.on_window([at = pair->value](NativeWindow& window) {
    const double scale = window.scale_factor();
    return runtime_outcome(window.set_fullscreen_on_monitor({.x = at.first / scale, .y = at.second / scale}));
  });
}

CommandOutcome close(const WindowTarget& target) {
  auto id = target.window();
  if (!id) return Failure(id.error());
  const WindowServices& services = target.services();
  return answer_on_main(services.runtime, [&control = services.control, id = *id]() -> CommandResult {
    control.request_close(id);
    return nullptr;
  });
}

CommandOutcome destroy(const WindowTarget& target) {
  auto id = target.window();
  if (!id) return Failure(id.error());
  auto& runtime = target.services().runtime;
  return answer_on_main(runtime, [&runtime, id = *id]() -> CommandResult {
    runtime.close_window(id);
    return nullptr;
  });
}

constexpr std::pair<std::string_view, Body> bodies[] = {
    {"scale_factor",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) -> CommandResult { return w.scale_factor(); });
     }},
    {"inner_position",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) -> CommandResult {
         return physical_position_json(w.inner_position(), w.scale_factor());
       });
     }},
    {"outer_position",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) -> CommandResult {
         return physical_position_json(w.outer_position(), w.scale_factor());
       });
     }},
    {"inner_size",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) -> CommandResult {
         return physical_size_json(w.inner_size(), w.scale_factor());
       });
     }},
    {"outer_size",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) -> CommandResult {
         return physical_size_json(w.outer_size(), w.scale_factor());
       });
     }},
    {"title",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) -> CommandResult { return w.title(); });
     }},
    {"theme",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) -> CommandResult {
         return std::string(bridge::name_of(w.theme(), theme_names));
       });
     }},
    {"current_monitor",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) { return monitor_or_null(w.current_monitor()); });
     }},
    {"primary_monitor",
     [](const WindowTarget& t) {
       auto& runtime = t.services().runtime;
       return t.on_window(
           [&runtime](NativeWindow&) { return monitor_or_null(runtime.screen().primary_monitor()); });
     }},
    {"monitor_from_point", monitor_from_point},
    {"available_monitors", available_monitors},
    {"cursor_position", cursor_position},
    {"set_title",
     [](const WindowTarget& t) {
       return set_value<std::string>(t, [](NativeWindow& w, const std::string& title) -> CommandResult {
         w.set_title(title);
         return nullptr;
       });
     }},
    {"set_size",
     [](const WindowTarget& t) {
       return set_value<SizeSpec>(t, [](NativeWindow& w, const SizeSpec& size) -> CommandResult {
         w.set_inner_size(size.to_logical(w.scale_factor()));
         return nullptr;
       });
     }},
    {"set_min_size", [](const WindowTarget& t) { return set_size_bound(t, true); }},
    {"set_max_size", [](const WindowTarget& t) { return set_size_bound(t, false); }},
    {"set_size_constraints",
     [](const WindowTarget& t) {
       return set_value<SizeLimits>(t, [](NativeWindow& w, const SizeLimits& limits) -> CommandResult {
         w.set_size_constraints(limits.to_logical(w.scale_factor()));
         return nullptr;
       });
     }},
    {"set_position",
     [](const WindowTarget& t) {
       return set_value<PositionSpec>(t, [](NativeWindow& w, const PositionSpec& at) -> CommandResult {
         w.set_outer_position(at.to_logical(w.scale_factor()));
         return nullptr;
       });
     }},
    {"set_cursor_position",
     [](const WindowTarget& t) {
       return set_value<PositionSpec>(t, [](NativeWindow& w, const PositionSpec& at) {
         return runtime_outcome(w.set_cursor_position(at.to_logical(w.scale_factor())));
       });
     }},
    {"set_cursor_icon",
     [](const WindowTarget& t) {
       return set_value<CursorIcon>(t, [](NativeWindow& w, const CursorIcon& icon) {
         return runtime_outcome(w.set_cursor_icon(icon.css_name));
       });
     }},
    {"set_theme",
     [](const WindowTarget& t) {
       return set_optional_value<platform::Theme>(
           t, [](NativeWindow& w, const std::optional<platform::Theme>& theme) -> CommandResult {
             w.set_theme(theme);
             return nullptr;
           });
     }},
    {"set_background_color",
     [](const WindowTarget& t) {
       return set_optional_value<platform::Colour>(
           t, [](NativeWindow& w, const std::optional<platform::Colour>& colour) -> CommandResult {
             w.set_background_colour(colour);
             return nullptr;
           });
     }},
    // The window manager draws the title bar and any effects: read, checked,
    // and otherwise without effect.
    {"set_title_bar_style",
     [](const WindowTarget& t) {
       return set_value<platform::TitleBarStyle>(
           t, [](NativeWindow&, platform::TitleBarStyle) -> CommandResult { return nullptr; });
     }},
    {"set_effects",
     [](const WindowTarget& t) {
       return set_optional_value<EffectsSpec>(
           t, [](NativeWindow&, const std::optional<EffectsSpec>&) -> CommandResult { return nullptr; });
     }},
    {"set_progress_bar",
     [](const WindowTarget& t) {
       return set_value<ProgressState>(t, [](NativeWindow& w, const ProgressState& state) {
         return runtime_outcome(w.set_progress_bar(state));
       });
     }},
    {"set_badge_count",
     [](const WindowTarget& t) {
       return set_optional_value<std::int64_t>(t,
                                               [](NativeWindow& w, const std::optional<std::int64_t>& count) {
                                                 return runtime_outcome(w.set_badge_count(count));
                                               });
     }},
    // The task bar shows a count only.
    {"set_badge_label",
     [](const WindowTarget& t) {
       return set_optional_value<std::string>(
           t, [](NativeWindow&, const std::optional<std::string>&) -> CommandResult { return nullptr; });
     }},
    {"set_icon", set_icon},
    {"request_user_attention",
     [](const WindowTarget& t) {
       return set_optional_value<platform::AttentionKind>(
           t, [](NativeWindow& w, const std::optional<platform::AttentionKind>& kind) -> CommandResult {
             w.request_user_attention(kind);
             return nullptr;
           });
     }},
    {"set_fullscreen_on_monitor", set_fullscreen_on_monitor},
    {"start_dragging",
     [](const WindowTarget& t) {
       return t.on_window([](NativeWindow& w) { return runtime_outcome(w.start_dragging()); });
     }},
    {"start_resize_dragging",
     [](const WindowTarget& t) {
       return set_value<platform::ResizeEdge>(t, [](NativeWindow& w, platform::ResizeEdge edge) {
         return runtime_outcome(w.start_resize_dragging(edge));
       });
     }},
};

}  // namespace

CommandTableFamily::Table window_commands(WindowServices given) {
  const auto services = std::make_shared<const WindowServices>(given);
  CommandTableFamily::Table table;
  // A window's own calls are brief and run at their dispatch; what makes or
  // takes a window apart runs as a task, so that the window the call came
  // from never goes inside the engine's callback for it.
  const auto add = [&](std::string_view name, auto run, Runs runs = Runs::at_dispatch) {
    table.emplace(std::string(name), CommandTableFamily::Entry(
                                         [services, run](const bridge::Invocation& call) -> CommandOutcome {
                                           return run(WindowTarget(*services, call));
                                         },
                                         runs));
  };
  for (const auto& [name, body] : bodies) add(name, body);
  add("close", close, Runs::as_task);
  add("destroy", destroy, Runs::as_task);
  for (const auto& [name, query] : state_queries) {
    add(name, [query](const WindowTarget& t) {
      return t.on_window([query](NativeWindow& w) -> CommandResult { return query(w.state()); });
    });
  }
  for (const auto& [name, flag] : flag_setters) {
    add(name, [flag](const WindowTarget& t) {
      return set_value<bool>(
          t, [flag](NativeWindow& w, bool on) { return runtime_outcome(w.set_flag(flag, on)); });
    });
  }
  for (const auto& [name, act] : actions) {
    add(name, [act](const WindowTarget& t) {
      return t.on_window([act](NativeWindow& w) -> CommandResult {
        act(w);
        return nullptr;
      });
    });
  }
  table.emplace("get_all_windows", at_dispatch([services](const bridge::Invocation&) -> CommandResult {
                  auto labels = nlohmann::json::array();
                  for (const WindowRecord& window : services->registry.windows())
                    labels.push_back(window.label);
                  return labels;
                }));
  table.emplace("create", [services](const bridge::Invocation& call) {
    return create_from_options(call, [&control = services->control](const nlohmann::json& options) {
      return control.create_window(options);
    });
  });
  return table;
}

}  // namespace talvenor::commands
