/*
 * Forwards a web view's page titles to a callback by listening for changes of its title property.
 * The listening object is tied to the view, so the caller has nothing to keep.
 */
#include "gtk/webviews/title_reports.hpp"

#include <memory>
#include <utility>

#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* title_reports_key = "talvenor-title-reports";

class TitleReports {
 public:
  TitleReports(WebKitWebView* view, std::function<void(std::string)> report)
      : view_(view), report_(std::move(report)) {
    signals_.connect(view_, "notify::title", on_title, this);
  }
  TitleReports(const TitleReports&) = delete;
  TitleReports& operator=(const TitleReports&) = delete;

 private:
  static void on_title(GObject*, GParamSpec*, gpointer data) {
    auto* self = static_cast<TitleReports*>(data);
    const char* title = webkit_web_view_get_title(self->view_);
    // A view without a title gives null, which a std::string cannot be built from; the callback
    // gets an empty string instead.
    self->report_(title ? title : "");
  }

  WebKitWebView* view_;  // owns this
  std::function<void(std::string)> report_;
  SignalConnections signals_;
};

}  // namespace

void attach_title_reports(WebKitWebView* view, std::function<void(std::string title)> report) {
  keep_until_destroyed(view, title_reports_key, std::make_unique<TitleReports>(view, std::move(report)));
}

}  // namespace talvenor::gtk
