#include "gtk/webviews/mouse_buttons.hpp"

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>

#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "platform/drag_event.hpp"
#include "presentation/webview_behaviours/click_counter.hpp"
#include "presentation/webview_behaviours/mouse_button_script.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* mouse_buttons_key = "talvenor-mouse-buttons";

// The pointer's place in the widget, from its position on the screen.
platform::ViewPoint point_in_widget(GtkWidget* widget, double x_root, double y_root) {
  int x = 0;
  int y = 0;
  if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_get_origin(window, &x, &y);
  if (!gtk_widget_get_has_window(widget)) {
    GtkAllocation allocation;
    gtk_widget_get_allocation(widget, &allocation);
    x += allocation.x;
    y += allocation.y;
  }
  return {x_root - x, y_root - y};
}

// What the shell does with a mouse button, by its X11 number.
enum class ButtonRole { engine, history, as_primary };

ButtonRole role_of(guint button) {
  switch (button) {
    case GDK_BUTTON_PRIMARY:
    case GDK_BUTTON_SECONDARY:
    case 4:  // 4 to 7 are the wheels; GDK reports them as scrolling
    case 5:
    case 6:
    case 7:
      return ButtonRole::engine;
    case 8:  // "back"
    case 9:  // "forward"
      return ButtonRole::history;
    default:
      return ButtonRole::as_primary;
  }
}

// A held middle button reads as a held primary one.
guint as_primary_state(guint state) {
  constexpr auto middle = static_cast<guint>(GDK_BUTTON2_MASK);
  if (!(state & middle)) return state;
  return (state & ~middle) | static_cast<guint>(GDK_BUTTON1_MASK);
}

unsigned held_buttons(guint state) {
  unsigned held = 0;
  if (state & GDK_BUTTON1_MASK) held |= presentation::primary_button_bit;
  if (state & GDK_BUTTON3_MASK) held |= presentation::secondary_button_bit;
  if (state & GDK_BUTTON2_MASK) held |= presentation::middle_button_bit;
  return held;
}

presentation::KeyModifiers modifiers_of(guint state) {
  return {
      .control = (state & GDK_CONTROL_MASK) != 0,
      .meta = (state & (GDK_META_MASK | GDK_SUPER_MASK)) != 0,
      .shift = (state & GDK_SHIFT_MASK) != 0,
      .alt = (state & GDK_MOD1_MASK) != 0,
  };
}

presentation::ClickCounter::Rule double_click_rule(GtkWidget* widget) {
  gint time = 400;
  gint distance = 5;
  g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &time, "gtk-double-click-distance",
               &distance, nullptr);
  return {.interval_ms = static_cast<std::uint32_t>(time < 0 ? 0 : time),
          .distance = static_cast<double>(distance)};
}

class MouseButtons {
 public:
  explicit MouseButtons(WebKitWebView* view) : view_(view), clicks_(double_click_rule(GTK_WIDGET(view))) {
    signals_.connect(view_, "button-press-event", on_button, this);
    signals_.connect(view_, "button-release-event", on_button, this);
    signals_.connect(view_, "event", on_event, this);
  }
  MouseButtons(const MouseButtons&) = delete;
  MouseButtons& operator=(const MouseButtons&) = delete;

 private:
  static gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<MouseButtons*>(data);
    switch (role_of(event->button)) {
      case ButtonRole::engine:
        return FALSE;
      case ButtonRole::as_primary:
        // The engine takes it for a primary click.
        event->state = as_primary_state(event->state);
        event->button = GDK_BUTTON_PRIMARY;
        return FALSE;
      case ButtonRole::history:
        self->history_button(widget, *event);
        return TRUE;  // the engine never sees it
    }
    return FALSE;
  }

  void history_button(GtkWidget* widget, const GdkEventButton& event) {
    // GDK adds its own event for a second and third press; the count below covers it.
    if (event.type != GDK_BUTTON_PRESS && event.type != GDK_BUTTON_RELEASE) return;
    const bool pressed = event.type == GDK_BUTTON_PRESS;
    const bool back = event.button == 8;
    const unsigned bit = back ? presentation::back_button_bit : presentation::forward_button_bit;
    const platform::ViewPoint at = point_in_widget(widget, event.x_root, event.y_root);
    if (pressed) {
      history_held_ |= bit;
    } else {
      history_held_ &= ~bit;
    }
    auto script = presentation::history_button_script({
        .button = back ? presentation::HistoryButton::back : presentation::HistoryButton::forward,
        .pressed = pressed,
        .x = presentation::view_coordinate(at.x),
        .y = presentation::view_coordinate(at.y),
        .buttons = held_buttons(event.state) | history_held_,
        .click_count = pressed ? clicks_.press(event.button, event.time, at) : clicks_.count_of(event.button),
        .modifiers = modifiers_of(event.state),
    });
    if (!script) return;
    webkit_web_view_evaluate_javascript(view_, script->data(), static_cast<gssize>(script->size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

  static gboolean on_event(GtkWidget*, GdkEvent* event, gpointer) {
    switch (event->type) {
      case GDK_TOUCHPAD_PINCH:
        return TRUE;  // no pinch zoom
      case GDK_MOTION_NOTIFY:
        // A middle button held down is a primary one to the engine.
        event->motion.state = as_primary_state(event->motion.state);
        return FALSE;
      default:
        return FALSE;
    }
  }

  WebKitWebView* view_;  // owns this
  presentation::ClickCounter clicks_;
  unsigned history_held_ = 0;
  SignalConnections signals_;
};

}  // namespace

void attach_mouse_buttons(WebKitWebView* view) {
  keep_until_destroyed(view, mouse_buttons_key, std::make_unique<MouseButtons>(view));
}

}  // namespace talvenor::gtk
