/*
 * Sets a web view's engine settings and then routes its signals to the shell: navigation, new
 * windows, downloads, permissions, script dialogs, mouse buttons, titles and file drags. One
 * object per view holds the state, receives the signals as their user data and is owned by the
 * view. A handler's return value decides whether the engine still sees an event: TRUE ends it
 * here, FALSE lets it through, in places after the event was altered. Drags take several signals
 * to finish, and an idle callback tells a plain leave from a drop.
 */
#include "gtk/webviews/webview_behaviours.hpp"

#include <gtk/gtk.h>

#include <cstring>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "presentation/webview_behaviours/click_counter.hpp"
#include "presentation/webview_behaviours/drag_session.hpp"
#include "presentation/webview_behaviours/mouse_button_script.hpp"
#include "presentation/webview_behaviours/webview_settings.hpp"

namespace talvenor::gtk {
namespace {

using presentation::EngineSetting;

// Turns a feature on or off that WebKitGTK names only by identifier; an
// engine that does not know it keeps its default.
void set_engine_feature(WebKitSettings* settings, const char* identifier, bool enabled) {
  // The list is the caller's to release, on the early return too; the features in it are only
  // borrowed from it.
  std::unique_ptr<WebKitFeatureList, decltype(&webkit_feature_list_unref)> features(
      webkit_settings_get_all_features(), webkit_feature_list_unref);
  for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
    if (std::strcmp(webkit_feature_get_identifier(feature), identifier) == 0) {
      webkit_settings_set_feature_enabled(settings, feature, enabled);
      return;
    }
  }
}

void apply_engine_setting(WebKitWebView* view, WebKitSettings* settings,
                          const presentation::EngineSettingChange& change) {
  // The value is a variant, and get_if gives null when it holds something other than a bool. The
  // switch below can then rely on one.
  const bool* on = std::get_if<bool>(&change.value);
  if (!on) return;  // background throttling: WebKitGTK has no policy for hidden views
  switch (change.setting) {
    case EngineSetting::picture_in_picture:
      set_engine_feature(settings, "AllowsPictureInPictureMediaPlayback", *on);
      break;
    case EngineSetting::content_javascript:
      // Only the page's own scripts: the bridge's user scripts and evaluated
      // scripts still run, as they must.
      webkit_settings_set_enable_javascript_markup(settings, *on);
      break;
    case EngineSetting::media_requires_user_action:
      webkit_settings_set_media_playback_requires_user_gesture(settings, *on);
      break;
    case EngineSetting::draws_background:
      // Only "off" needs a call: a fully transparent colour replaces the engine's background. When
      // the setting is on, the view keeps the background it has.
      if (!*on) {
        const GdkRGBA clear{0, 0, 0, 0};
        webkit_web_view_set_background_color(view, &clear);
      }
      break;
    case EngineSetting::element_fullscreen:
      webkit_settings_set_enable_fullscreen(settings, *on);
      break;
    case EngineSetting::back_forward_gestures:
      webkit_settings_set_enable_back_forward_navigation_gestures(settings, *on);
      break;
    case EngineSetting::tabs_to_links:
      webkit_settings_set_enable_tabs_to_links(settings, *on);
      break;
    case EngineSetting::link_preview:
      break;  // force-click previews do not exist here
    case EngineSetting::developer_tools:
      // Also keeps "Inspect Element" out of the context menu.
      webkit_settings_set_enable_developer_extras(settings, *on);
      break;
    case EngineSetting::background_throttling:
      break;
  }
}

constexpr const char* uri_list_target = "text/uri-list";

// Looks only at the formats the drag offers, since the data itself has not been fetched yet. A
// list of URIs may turn out to hold no local file; dragged_paths sorts that out later.
bool offers_files(GdkDragContext* context) {
  const GdkAtom uri_list = gdk_atom_intern_static_string(uri_list_target);
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    // GDK interns each name once, so equal names are equal atoms and comparing the atoms is
    // enough.
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list) return true;
  }
  return false;
}

// The local files among the dragged URIs; anything else is not a file.
std::vector<std::string> dragged_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  std::unique_ptr<gchar*, decltype(&g_strfreev)> uris(gtk_selection_data_get_uris(data), g_strfreev);
  // Null when the selection holds no URIs, as when the source failed to deliver them; the answer
  // is then an empty list.
  if (!uris) return paths;
  for (gchar** uri = uris.get(); *uri; ++uri) {
    // Gives null for a URI that is not a file's. Escapes are decoded on the way: "a%20b" becomes
    // "a b".
    std::unique_ptr<gchar, GFreeDeleter> path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

// The pointer's place in the widget, from its position on the screen.
platform::ViewPoint point_in_widget(GtkWidget* widget, double x_root, double y_root) {
  int x = 0;
  int y = 0;
  if (GdkWindow* window = gtk_widget_get_window(widget)) gdk_window_get_origin(window, &x, &y);
  // A widget without a window of its own draws in its parent's, so its offset there has to be
  // added. With the window at (100, 50), the widget at (0, 30) in it and the pointer at (110, 95),
  // the result is (10, 15).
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

// The middle button, 2, and the extra ones from 10 up fall to the default and act as primary.
// Buttons 8 and 9 must stay apart from these, since history_button takes over their events
// completely.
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
  // Other bits, such as the modifier keys, are kept: Shift with the middle button, 0x201, becomes
  // Shift with the primary one, 0x101.
  return (state & ~middle) | static_cast<guint>(GDK_BUTTON1_MASK);
}

// GDK counts the middle button as 2 and the secondary one as 3. The state has no bits for the back
// and forward buttons, which is why history_held_ keeps those.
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

// Takes the desktop's double-click settings once, when the view's behaviours are built, for
// counting presses of the back and forward buttons.
presentation::ClickCounter::Rule double_click_rule(GtkWidget* widget) {
  gint time = 400;
  gint distance = 5;
  g_object_get(gtk_widget_get_settings(widget), "gtk-double-click-time", &time, "gtk-double-click-distance",
               &distance, nullptr);
  // A negative time becomes 0. Cast as it is, -1 would turn into 4294967295 milliseconds, and
  // presses weeks apart would count as one double click.
  return {.interval_ms = static_cast<std::uint32_t>(time < 0 ? 0 : time),
          .distance = static_cast<double>(distance)};
}

// A camera or microphone request waiting for the user's answer. Unanswered
// when its dialog goes, it is denied.
class MediaPrompt {
 public:
  // Takes its own reference, because the user's answer comes long after the signal handler that
  // received the request has returned.
  explicit MediaPrompt(WebKitPermissionRequest* request)
      : request_(GObjectPtr<WebKitPermissionRequest>::retain(request)) {}
  MediaPrompt(const MediaPrompt&) = delete;
  MediaPrompt& operator=(const MediaPrompt&) = delete;
  ~MediaPrompt() { answer(false); }

  void answer(bool allowed) {
    // Only the first answer counts. It empties request_, so the denial from the destructor does
    // nothing once the user has chosen.
    if (!request_) return;
    if (allowed) {
      webkit_permission_request_allow(request_.get());
    } else {
      webkit_permission_request_deny(request_.get());
    }
    request_ = {};
  }

 private:
  GObjectPtr<WebKitPermissionRequest> request_;
};

std::string capture_devices_text(WebKitUserMediaPermissionRequest* request) {
  if (webkit_user_media_permission_is_for_display_device(request)) return "your screen";
  const bool audio = webkit_user_media_permission_is_for_audio_device(request);
  const bool video = webkit_user_media_permission_is_for_video_device(request);
  if (audio && video) return "your camera and microphone";
  return video ? "your camera" : "your microphone";
}

// Names the site in the prompt by its host. A URI that does not parse, or one with no host such as
// a local file's, is shown whole, so the question still names something the user can check.
std::string requesting_site(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return "This page";
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  if (!parsed) return uri;
  const char* host = g_uri_get_host(parsed);
  // Copied into a string before the unref, because the host text belongs to the parsed URI and
  // goes with it.
  std::string site = host && *host ? host : uri;
  g_uri_unref(parsed);
  return site;
}

constexpr const char* behaviours_key = "talvenor-webview-behaviours";

// Holds one view's handlers and state between signals. The view owns the object through its object
// data, so view_ is a plain pointer, and the callbacks get the object as a raw pointer. It
// therefore cannot be copied, and nothing that can still call back may outlive it.
class WebViewBehaviours {
 public:
  WebViewBehaviours(WebKitWebView* view, const platform::WebViewFlags& flags, WebViewBehaviourHandlers handlers)
      : view_(view),
        navigation_(std::move(handlers.navigation)),
        title_(std::move(handlers.title)),
        drags_(std::move(handlers.drag)),
        clicks_(double_click_rule(GTK_WIDGET(view))) {
    // Connected in the body, after all members are built, so that a callback finds them ready.
    connect(flags);
  }
  WebViewBehaviours(const WebViewBehaviours&) = delete;
  WebViewBehaviours& operator=(const WebViewBehaviours&) = delete;

  ~WebViewBehaviours() {
    // A leave may still have its idle callback waiting with a raw pointer to this object; it has
    // to go first. 0 means none is waiting.
    if (settle_source_) g_source_remove(settle_source_);
  }

 private:
  void connect(const platform::WebViewFlags& flags) {
    signals_.connect(view_, "destroy", on_destroy, this);
    signals_.connect(view_, "decide-policy", on_decide_policy, this);
    signals_.connect(view_, "create", on_create, this);
    signals_.connect(webkit_web_view_get_context(view_), "download-started", on_download_started, this);
    signals_.connect(view_, "permission-request", on_permission_request, this);
    signals_.connect(view_, "script-dialog", on_script_dialog, this);
    signals_.connect(view_, "button-press-event", on_button, this);
    signals_.connect(view_, "button-release-event", on_button, this);
    signals_.connect(view_, "event", on_event, this);
    // Connected only when there is a title handler, so on_title can call title_ without testing
    // it.
    if (title_) signals_.connect(view_, "notify::title", on_title, this);
    // Without the flag the engine's own drag handling stays in place, and pages receive drops as
    // usual.
    if (flags.drag_drop) {
      signals_.connect(view_, "drag-motion", on_drag_motion, this);
      signals_.connect(view_, "drag-leave", on_drag_leave, this);
      signals_.connect(view_, "drag-drop", on_drag_drop, this);
      signals_.connect(view_, "drag-data-received", on_drag_data_received, this);
    }
  }

  // Clearing the entry runs its delete function, so the object that connected this handler is gone
  // when the call returns. Nothing may use it afterwards.
  static void on_destroy(GtkWidget* view, gpointer) {
    // Releases what the view owns, and so the references this holds on it.
    g_object_set_data(G_OBJECT(view), behaviours_key, nullptr);
  }

  // TRUE tells the engine that the decision has been made here, by use or by ignore. A type not
  // listed returns FALSE and gets the engine's default.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // With no navigation handler every navigation is allowed. A request without a URI is put
        // to the handler as an empty string.
        const bool allowed = !self->navigation_ || self->navigation_(uri ? uri : "");
        if (allowed) {
          webkit_policy_decision_use(decision);
        } else {
          webkit_policy_decision_ignore(decision);
        }
        return TRUE;
      }
      case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
        // No new windows, and the navigation does not happen here either.
        webkit_policy_decision_ignore(decision);
        return TRUE;
      case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
        // What cannot be shown is dropped rather than downloaded; the page stays.
        if (webkit_response_policy_decision_is_mime_type_supported(
                WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
          webkit_policy_decision_use(decision);
        } else {
          webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }
    return FALSE;
  }

  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;  // window.open gets null
  }

  // A navigation the engine turns into a download (a link with a download
  // attribute, an attachment) is stopped before anything is written.
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
    // The signal comes from the context, which views with the same store share. Downloads of
    // another view, or of none, must be left alone.
    if (webkit_download_get_web_view(download) == self->view_) webkit_download_cancel(download);
  }

  // Asks the user about camera, microphone or screen capture. It returns before there is an
  // answer: TRUE tells the engine that one will follow, and the prompt keeps the request until
  // then.
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    // Other requests keep the engine's answer, which is no.
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // The topmost widget is a window only while the view is placed in one, hence the test before
    // the cast. The site and device texts go in through "%s", so a percent sign in a URI is shown
    // as it is.
    GtkWidget* dialog = gtk_message_dialog_new(
        gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "Allow %s to use %s?", requesting_site(view).c_str(),
        capture_devices_text(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)).c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Deny", GTK_RESPONSE_REJECT, "_Allow", GTK_RESPONSE_ACCEPT,
                           nullptr);
    // Pressing Enter at once denies; allowing takes a deliberate choice.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
    // The prompt lives as long as the dialog's response handler.
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(+[](GtkDialog* shown, gint response, gpointer prompt) {
          // Closing the dialog by its window frame or with Escape also arrives as a response. It
          // is not ACCEPT, so it denies.
          static_cast<MediaPrompt*>(prompt)->answer(response == GTK_RESPONSE_ACCEPT);
          gtk_widget_destroy(GTK_WIDGET(shown));
        }),
        new MediaPrompt(request),
        [](gpointer prompt, GClosure*) { delete static_cast<MediaPrompt*>(prompt); }, G_CONNECT_DEFAULT);
    gtk_widget_show(dialog);
    return TRUE;
  }

  // Answered at once and shown nowhere: alert returns, confirm is false,
  // prompt is null, and leaving a page is never held up.
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
      case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        break;
      case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        // Confirming here means leaving the page. FALSE, as for confirm above, would keep the user
        // on it.
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        break;
      case WEBKIT_SCRIPT_DIALOG_ALERT:
      // Nothing is set: an alert has no result, and a prompt whose text was never set gives the
      // script null.
      case WEBKIT_SCRIPT_DIALOG_PROMPT:
        break;
    }
    return TRUE;
  }

  // Serves both press and release, so the engine sees a matching pair for a button that stands in
  // for the primary one. The handler runs before the view's own and shares the event with it, so
  // changes made in place reach the engine.
  static gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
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
    // Updated before the script is built, so a press includes its own button and a release no
    // longer does. With back held, pressing forward gives both bits; releasing back then leaves
    // forward's.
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
    // The length is passed along, so the script need not end in a zero byte. No callback is given:
    // the outcome is not waited for.
    webkit_web_view_evaluate_javascript(view_, script->data(), static_cast<gssize>(script->size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

  // GTK emits this signal before the one for the specific event, so a pinch stopped here reaches
  // no other handler, and a motion event goes on with its changed state.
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

  static void on_title(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
    const char* title = webkit_web_view_get_title(self->view_);
    // Null while the page has no title; the handler gets an empty string then.
    self->title_(title ? title : "");
  }

  // Every drag over the view is the shell's: the engine's own handlers,
  // which run after these, are never reached.
  static gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
    const bool files = offers_files(context);
    // When the session asks for the paths, they are requested here but arrive later, in
    // on_drag_data_received. The drag's status is still set at once below.
    if (self->drags_.motion({static_cast<double>(x), static_cast<double>(y)}, files)) {
      gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(uri_list_target), time);
    }
    // Copy is preferred where the source offers it, since the shell only reads the files;
    // otherwise the source's own suggestion is taken.
    const GdkDragAction action = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY)
                                     ? GDK_ACTION_COPY
                                     : gdk_drag_context_get_suggested_action(context);
    gdk_drag_status(context, action, time);
    return TRUE;
  }

  static void on_drag_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
    // This signal has no return value that could end it, unlike drag-motion and drag-drop, so it
    // is stopped by name to keep the engine's handler from running.
    g_signal_stop_emission_by_name(widget, "drag-leave");
    self->drags_.left();
    // GTK reports a leave just before a drop; which one it was shows once
    // this event is handled.
    if (!self->settle_source_) {
      self->settle_source_ = g_idle_add(
          [](gpointer behaviours) -> gboolean {
            auto* owner = static_cast<WebViewBehaviours*>(behaviours);
            // The source ends with this call, so its id is cleared first and the destructor will
            // not try to remove it again.
            owner->settle_source_ = 0;
            owner->drags_.settle();
            return G_SOURCE_REMOVE;
          },
          self);
    }
  }

  static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
    // The session decides who ends the drag. When it is done, that happens here; when paths are to
    // be read or waited for, it is left to on_drag_data_received.
    switch (self->drags_.drop({static_cast<double>(x), static_cast<double>(y)}, offers_files(context))) {
      case presentation::DragSession::DropStep::done:
        // TRUE reports success, and FALSE tells the source not to delete its data: dropped files
        // stay where they are.
        gtk_drag_finish(context, TRUE, FALSE, time);
        break;
      case presentation::DragSession::DropStep::read_paths:
        gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(uri_list_target), time);
        break;
      case presentation::DragSession::DropStep::wait:
        break;
    }
    return TRUE;
  }

  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                    GtkSelectionData* selection, guint, guint time, gpointer data) {
    auto* self = static_cast<WebViewBehaviours*>(data);
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    // The same signal answers requests made during motion and on a drop. The drag is finished only
    // when paths_read() returns true; otherwise the pointer may still be moving over the view.
    if (self->drags_.paths_read(dragged_paths(selection))) gtk_drag_finish(context, TRUE, FALSE, time);
  }

  WebKitWebView* view_;  // owns this
  std::function<bool(std::string_view)> navigation_;
  std::function<void(std::string)> title_;
  presentation::DragSession drags_;
  guint settle_source_ = 0;
  presentation::ClickCounter clicks_;
  unsigned history_held_ = 0;
  // Declared last and so destroyed first, before the handlers and session that the callbacks use.
  SignalConnections signals_;
};

}  // namespace

void attach_webview_behaviours(WebKitWebView* view, const platform::WebViewFlags& flags,
                               WebViewBehaviourHandlers handlers) {
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  // Settings are applied once, before any handler is connected. The flags are read only during
  // this call, so changing them later has no effect on the view.
  for (const auto& change : presentation::engine_settings(flags))
    apply_engine_setting(view, settings, change);
  auto behaviours = std::make_unique<WebViewBehaviours>(view, flags, std::move(handlers));
  // The view owns it from here on, until it is destroyed.
  g_object_set_data_full(G_OBJECT(view), behaviours_key, behaviours.release(),
                         [](gpointer owned) { delete static_cast<WebViewBehaviours*>(owned); });
}

}  // namespace talvenor::gtk
