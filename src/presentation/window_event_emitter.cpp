/*
 * Reports from native windows enter through the public methods, become a payload, and leave on the
 * bus under a filter chosen by label and target kind. Window reports share to_window as their
 * exit, while drags and creation notices call the bus directly. Position, scale and theme are
 * compared with the last value kept per window label, and a repeat goes no further. That memory
 * starts with a window's first such report and ends in destroyed, which therefore has to be the
 * last call made for a window.
 */
#include "presentation/window_event_emitter.hpp"

#include <cmath>
#include <limits>
#include <type_traits>

#include "commands/windows/window_names.hpp"
#include "commands/windows/window_results.hpp"
#include "presentation/webview_behaviours/drag_event_payload.hpp"

namespace talvenor::presentation {
namespace {

using commands::EmitTarget;

// Listeners for any pass every filter; these are the window's own.
commands::EventBus::TargetFilter window_listeners(const std::string& label) {
  // The label is captured by copy, so the filter does not depend on the caller's string once this
  // function has returned.
  return [label](const EmitTarget& target) {
    return (target.kind == EmitTarget::Kind::window || target.kind == EmitTarget::Kind::webview_window) &&
           target.label == label;
  };
}

// A webview_window target passes both this filter and the window one: with the label "main" it
// hears window events and web view drags alike, while a plain window target of that label is
// refused here.
commands::EventBus::TargetFilter webview_listeners(const std::string& label) {
  return [label](const EmitTarget& target) {
    return (target.kind == EmitTarget::Kind::webview || target.kind == EmitTarget::Kind::webview_window) &&
           target.label == label;
  };
}

}  // namespace

void WindowEventEmitter::to_window(const std::string& window_label, std::string_view event,
                                   const commands::Payload& payload) {
  // Nobody to tell when the loop is ending; the window goes on all the same.
  (void)bus_.emit_filter(event, payload, window_listeners(window_label));
}

void WindowEventEmitter::window_event(const std::string& window_label, const platform::WindowEvent& event) {
  // The chain of branches has no final else, so a kind of event without its own branch still
  // compiles and emits nothing.
  std::visit(
      [&](const auto& happened) {
        using Happened = std::decay_t<decltype(happened)>;
        if constexpr (std::is_same_v<Happened, platform::WindowResized>) {
          to_window(window_label, resized_event,
                    commands::physical_size_json(happened.content, happened.scale));
        } else if constexpr (std::is_same_v<Happened, platform::WindowMoved>) {
          moved(window_label, happened);
        } else if constexpr (std::is_same_v<Happened, platform::WindowFocused>) {
          to_window(window_label, focused_event, nullptr);
        } else if constexpr (std::is_same_v<Happened, platform::WindowBlurred>) {
          to_window(window_label, blurred_event, nullptr);
        } else if constexpr (std::is_same_v<Happened, platform::WindowScaleChanged>) {
          auto& last = reported_[window_label].scale;
          // The first report passes because nothing is remembered yet. Going from 1.0 to 1.25
          // differs by 0.25 and is emitted; a second 1.25 differs by 0 and ends here.
          if (last && std::abs(*last - happened.scale) < std::numeric_limits<double>::epsilon()) return;
          last = happened.scale;
          to_window(window_label, scale_changed_event,
                    {{"scaleFactor", happened.scale},
                     {"size", commands::physical_size_json(happened.content, happened.scale)}});
        } else if constexpr (std::is_same_v<Happened, platform::WindowThemeChanged>) {
          auto& last = reported_[window_label].theme;
          // An empty optional equals no theme, so a window's first theme report is emitted.
          if (last == happened.theme) return;
          last = happened.theme;
          to_window(window_label, theme_changed_event,
                    std::string(bridge::name_of(happened.theme, commands::theme_names)));
        }
      },
      event);
}

void WindowEventEmitter::moved(const std::string& window_label, const platform::WindowMoved& move) {
  auto& last = reported_[window_label].position;
  // Only the outer position is compared: a report with the same position and another scale is
  // dropped.
  if (last == move.outer) return;
  last = move.outer;
  to_window(window_label, moved_event, commands::physical_position_json(move.outer, move.scale));
}

// The event goes out whatever the answer is; acting on the returned value is left to the caller.
bool WindowEventEmitter::close_requested(const std::string& window_label) {
  // Only a listener at the moment of the request counts; the page cannot
  // delay the decision.
  const bool prevent = bus_.has_page_listener(close_requested_event, window_listeners(window_label));
  to_window(window_label, close_requested_event, nullptr);
  return prevent;
}

void WindowEventEmitter::destroyed(const std::string& window_label,
                                   const std::vector<std::string>& webview_labels) {
  // Before the clean-up, so that the window's own listeners still hear it.
  to_window(window_label, destroyed_event, nullptr);
  for (const auto& label : webview_labels) bus_.drop_page_listeners(label);
  // Both kinds are dropped because the window filter matches both under this label.
  bus_.drop_native_handlers(EmitTarget::window(window_label));
  bus_.drop_native_handlers(EmitTarget::webview_window(window_label));
  // A later window that reuses the label then starts with no remembered values, so its first move
  // is emitted even at the old position.
  if (const auto found = reported_.find(window_label); found != reported_.end()) reported_.erase(found);
}

void WindowEventEmitter::window_drag(const std::string& window_label, bool webviews_share_label,
                                     const platform::DragEvent& event) {
  // A path that is not text cannot be handed to the page: no event then.
  auto payload = drag_event_payload(event);
  if (!payload) return;
  const auto name = drag_event_name(event.phase);
  // Without the shared label, a listener registered for a plain webview target does not get the
  // drag, even if its label equals the window's.
  if (webviews_share_label) {
    (void)bus_.emit_to(EmitTarget::any_label(window_label), name, *payload);
  } else {
    (void)bus_.emit_filter(name, *payload, window_listeners(window_label));
  }
}

void WindowEventEmitter::webview_drag(const std::string& webview_label, const platform::DragEvent& event) {
  auto payload = drag_event_payload(event);
  if (!payload) return;
  (void)bus_.emit_filter(drag_event_name(event.phase), *payload, webview_listeners(webview_label));
}

void WindowEventEmitter::created(std::string_view notice, const std::string& label) {
  (void)bus_.emit(notice, {{"label", label}});
}

}  // namespace talvenor::presentation
