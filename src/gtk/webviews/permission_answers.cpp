#include "gtk/webviews/permission_answers.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* permission_answers_key = "talvenor-permission-answers";
constexpr const char* media_prompt_key = "talvenor-media-prompt";

// A camera or microphone request waiting for the user's answer. Unanswered
// when its dialog goes, it is denied.
class MediaPrompt {
 public:
  explicit MediaPrompt(WebKitPermissionRequest* request)
      : request_(GObjectPtr<WebKitPermissionRequest>::retain(request)) {}
  MediaPrompt(const MediaPrompt&) = delete;
  MediaPrompt& operator=(const MediaPrompt&) = delete;
  ~MediaPrompt() { answer(false); }

  void answer(bool allowed) {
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

std::string requesting_site(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  if (!uri) return "This page";
  const GUriPtr parsed(g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr));
  if (!parsed) return uri;
  const char* host = g_uri_get_host(parsed.get());
  return host && *host ? host : uri;
}

class PermissionAnswers {
 public:
  explicit PermissionAnswers(WebKitWebView* view) {
    signals_.connect(view, "permission-request", on_permission_request, this);
  }
  PermissionAnswers(const PermissionAnswers&) = delete;
  PermissionAnswers& operator=(const PermissionAnswers&) = delete;

 private:
  static gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
    // Other requests keep the engine's answer, which is no.
    if (!WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) return FALSE;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GtkWidget* dialog = gtk_message_dialog_new(
        gtk_widget_is_toplevel(toplevel) ? GTK_WINDOW(toplevel) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "Allow %s to use %s?", requesting_site(view).c_str(),
        capture_devices_text(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request)).c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Deny", GTK_RESPONSE_REJECT, "_Allow", GTK_RESPONSE_ACCEPT,
                           nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_REJECT);
    // The dialog keeps the prompt, and so outlives every answer to it.
    MediaPrompt* prompt = keep_with(dialog, media_prompt_key, std::make_unique<MediaPrompt>(request));
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), prompt);
    gtk_widget_show(dialog);
    return TRUE;
  }

  static void on_response(GtkDialog* dialog, gint response, gpointer prompt) {
    static_cast<MediaPrompt*>(prompt)->answer(response == GTK_RESPONSE_ACCEPT);
    gtk_widget_destroy(GTK_WIDGET(dialog));
  }

  SignalConnections signals_;
};

}  // namespace

void attach_permission_answers(WebKitWebView* view) {
  keep_until_destroyed(view, permission_answers_key, std::make_unique<PermissionAnswers>(view));
}

}  // namespace talvenor::gtk
