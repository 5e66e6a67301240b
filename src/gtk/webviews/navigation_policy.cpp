#include "gtk/webviews/navigation_policy.hpp"

#include <memory>
#include <utility>

#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* navigation_policy_key = "talvenor-navigation-policy";

class NavigationPolicy {
 public:
  NavigationPolicy(WebKitWebView* view, std::function<bool(std::string_view)> navigation)
      : view_(view), navigation_(std::move(navigation)) {
    signals_.connect(view_, "decide-policy", on_decide_policy, this);
    signals_.connect(view_, "create", on_create, this);
    signals_.connect(webkit_web_view_get_context(view_), "download-started", on_download_started, this);
  }
  NavigationPolicy(const NavigationPolicy&) = delete;
  NavigationPolicy& operator=(const NavigationPolicy&) = delete;

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<NavigationPolicy*>(data);
    switch (type) {
      case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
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
    auto* self = static_cast<NavigationPolicy*>(data);
    if (webkit_download_get_web_view(download) == self->view_) webkit_download_cancel(download);
  }

  WebKitWebView* view_;  // owns this
  std::function<bool(std::string_view)> navigation_;
  SignalConnections signals_;
};

}  // namespace

void attach_navigation_policy(WebKitWebView* view, std::function<bool(std::string_view url)> navigation) {
  keep_until_destroyed(view, navigation_policy_key,
                       std::make_unique<NavigationPolicy>(view, std::move(navigation)));
}

}  // namespace talvenor::gtk
