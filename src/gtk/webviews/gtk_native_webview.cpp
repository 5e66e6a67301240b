#include "gtk/webviews/gtk_native_webview.hpp"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/main_loop_tasks.hpp"
#include "gtk/glib/object_data.hpp"
#include "gtk/windows/whole_pixels.hpp"
#include "gtk/x11/x11_window_geometry.hpp"

namespace talvenor::gtk {
namespace {

constexpr std::string_view closed_error = "the web view is closed";
constexpr const char* print_run_key = "talvenor-print-run";

// A completion told exactly once: with the outcome, or, when the operation is
// dropped unfinished, with the reason.
class PendingCompletion {
 public:
  explicit PendingCompletion(platform::Completion done) : done_(std::move(done)) {}
  PendingCompletion(PendingCompletion&& other) noexcept : done_(std::exchange(other.done_, nullptr)) {}
  PendingCompletion(const PendingCompletion&) = delete;
  PendingCompletion& operator=(const PendingCompletion&) = delete;
  ~PendingCompletion() {
    if (done_) tell(std::unexpected(std::string("the event loop is not running")));
  }

  void tell(std::expected<void, std::string> outcome) {
    if (auto done = std::exchange(done_, nullptr)) done(std::move(outcome));
  }

 private:
  platform::Completion done_;
};

struct PrintJob {
  GObjectPtr<WebKitWebView> view;
  PendingCompletion completion;
};

// A print the user chose in the dialog, until the engine has printed it or
// failed to; the operation keeps it.
struct PrintRun {
  explicit PrintRun(PendingCompletion& from) : completion(std::move(from)) {}
  PendingCompletion completion;
  std::optional<std::string> failure;

  static void on_failed(WebKitPrintOperation*, GError* error, gpointer data) {
    auto* run = static_cast<PrintRun*>(data);
    run->failure = error && error->message ? error->message : "the page could not be printed";
  }
  static void on_finished(WebKitPrintOperation*, gpointer data) {
    auto* run = static_cast<PrintRun*>(data);
    if (run->failure) {
      run->completion.tell(std::unexpected(*run->failure));
    } else {
      run->completion.tell({});
    }
  }
};

// The print dialog the engine opens for a view, cancelled if the view goes
// while it is open: the engine would print a page that is gone, and crash.
// GTK names no dialog of the engine's, so it is the modal dialog that came
// after the print began, for the view's window or for none (a window being
// destroyed lets go of its dialogs first).
class PrintDialogWatch {
 public:
  PrintDialogWatch(WebKitWebView* view, GtkWindow* parent) : view_(view), parent_(parent) {
    const GListPtr toplevels(gtk_window_list_toplevels());
    for (GList* item = toplevels.get(); item; item = item->next) before_.push_back(item->data);
    handler_ = g_signal_connect(view, "destroy", G_CALLBACK(on_view_destroyed), this);
  }
  PrintDialogWatch(const PrintDialogWatch&) = delete;
  PrintDialogWatch& operator=(const PrintDialogWatch&) = delete;
  ~PrintDialogWatch() {
    if (g_signal_handler_is_connected(view_, handler_)) g_signal_handler_disconnect(view_, handler_);
  }

 private:
  static void on_view_destroyed(GtkWidget*, gpointer data) {
    auto* self = static_cast<PrintDialogWatch*>(data);
    const GListPtr toplevels(gtk_window_list_toplevels());
    // Held while answering: an answer may destroy the dialog or others.
    for (const auto& window : retain_each<GtkWindow>(toplevels.get())) {
      GtkWindow* dialog = window.get();
      if (!GTK_IS_DIALOG(dialog) || std::ranges::find(self->before_, dialog) != self->before_.end()) continue;
      GtkWindow* parent = gtk_window_get_transient_for(dialog);
      if (gtk_window_get_modal(dialog) && (parent == self->parent_ || parent == nullptr)) {
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
      }
    }
  }

  WebKitWebView* view_;
  GtkWindow* parent_;
  std::vector<gpointer> before_;
  gulong handler_ = 0;
};

void run_print_dialog(PrintJob& job) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(job.view.get()));
  if (!GTK_IS_WINDOW(toplevel)) {
    job.completion.tell(std::unexpected(std::string(closed_error)));
    return;
  }
  auto operation = GObjectPtr<WebKitPrintOperation>::adopt(webkit_print_operation_new(job.view.get()));
  // The answer waits for the pages to be printed, so that a print that fails
  // is not reported as done. The engine holds the operation while it prints.
  PrintRun* run = keep_with(operation.get(), print_run_key, std::make_unique<PrintRun>(job.completion));
  g_signal_connect(operation.get(), "failed", G_CALLBACK(PrintRun::on_failed), run);
  g_signal_connect(operation.get(), "finished", G_CALLBACK(PrintRun::on_finished), run);
  // Runs the dialog's own loop until it is closed.
  const PrintDialogWatch watch(job.view.get(), GTK_WINDOW(toplevel));
  if (webkit_print_operation_run_dialog(operation.get(), GTK_WINDOW(toplevel)) ==
      WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
    run->completion.tell({});
  }
}

void on_data_cleared(GObject* manager, GAsyncResult* result, gpointer data) {
  const auto completion = take_from_callback<PendingCompletion>(data);
  GErrorPtr error;
  if (webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(manager), result, out(error))) {
    completion->tell({});
    return;
  }
  completion->tell(std::unexpected(std::string(error ? error->message : "the data could not be cleared")));
}

}  // namespace

GtkNativeWebView::GtkNativeWebView(WebKitWebView* view, GtkWidget* content) : view_(view), content_(content) {
  signals_.connect_after(content, "size-allocate", on_content_allocated, this);
  signals_.connect(view, "destroy", on_destroy, this);
}

double GtkNativeWebView::scale_factor() const {
  return view_ ? gtk_widget_get_scale_factor(GTK_WIDGET(view_)) : 1;
}

platform::LogicalPosition GtkNativeWebView::position() const {
  if (pinned_) return pinned_->position;
  if (!view_) return {};
  // Both allocations count from the window's own corner.
  GtkAllocation view{};
  GtkAllocation content{};
  gtk_widget_get_allocation(GTK_WIDGET(view_), &view);
  gtk_widget_get_allocation(content_, &content);
  return {static_cast<double>(view.x - content.x), static_cast<double>(view.y - content.y)};
}

platform::LogicalSize GtkNativeWebView::size() const {
  if (pinned_) return pinned_->size;
  if (!view_) return {};
  GtkAllocation view{};
  gtk_widget_get_allocation(GTK_WIDGET(view_), &view);
  platform::LogicalSize size{static_cast<double>(view.width), static_cast<double>(view.height)};
  // A window an odd number of device pixels wide at scale 2 gets a logical
  // pixel more from GTK than it has: the view ends where the window does.
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(view_));
  GdkWindow* toplevel = window ? gdk_window_get_toplevel(window) : nullptr;
  if (const auto rect = gtk_widget_get_mapped(GTK_WIDGET(view_)) ? x11_window_rect(toplevel) : std::nullopt) {
    const double scale = scale_factor();
    size.width = std::min(size.width, rect->width / scale - view.x);
    size.height = std::min(size.height, rect->height / scale - view.y);
  }
  return size;
}

void GtkNativeWebView::set_position(platform::LogicalPosition position) { pin(position, size()); }

void GtkNativeWebView::set_size(platform::LogicalSize size) { pin(position(), size); }

void GtkNativeWebView::set_auto_resize(bool on) {
  if (!on) {
    if (!pinned_) pin(position(), size());
    return;
  }
  if (!pinned_) return;
  pinned_.reset();
  gtk_widget_queue_allocate(content_);
}

void GtkNativeWebView::pin(platform::LogicalPosition position, platform::LogicalSize size) {
  if (!view_) return;
  // Drawn at the window's scale, a side is held to what the window system
  // and cairo hold in device pixels.
  const int scale = gtk_widget_get_scale_factor(content_);
  pinned_ = Pinned{.position = {static_cast<double>(whole_pixels(position.x)),
                                static_cast<double>(whole_pixels(position.y))},
                   .size = {static_cast<double>(window_side(size.width, scale, 0)),
                            static_cast<double>(window_side(size.height, scale, 0))}};
  gtk_widget_queue_allocate(content_);
}

// The view's place does not count in the box's size: a view larger than the
// window, or partly outside it, is cut off rather than growing the window.
void GtkNativeWebView::on_content_allocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
  auto* self = static_cast<GtkNativeWebView*>(data);
  if (!self->pinned_ || !self->view_ || !gtk_widget_get_visible(GTK_WIDGET(self->view_))) return;
  const Pinned& pinned = *self->pinned_;
  GtkAllocation place{.x = allocation->x + static_cast<int>(pinned.position.x),
                      .y = allocation->y + static_cast<int>(pinned.position.y),
                      .width = static_cast<int>(pinned.size.width),
                      .height = static_cast<int>(pinned.size.height)};
  gtk_widget_size_allocate(GTK_WIDGET(self->view_), &place);
}

void GtkNativeWebView::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkNativeWebView*>(data);
  self->view_ = nullptr;
  self->signals_.disconnect_all();
}

void GtkNativeWebView::focus() {
  if (view_) gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkNativeWebView::set_zoom(double factor) {
  if (view_) webkit_web_view_set_zoom_level(view_, factor);
}

void GtkNativeWebView::show() {
  if (view_) gtk_widget_show(GTK_WIDGET(view_));
}

void GtkNativeWebView::hide() {
  if (view_) gtk_widget_hide(GTK_WIDGET(view_));
}

void GtkNativeWebView::close() {
  if (view_) gtk_widget_destroy(GTK_WIDGET(view_));
}

void GtkNativeWebView::set_background_colour(std::optional<platform::Colour> colour) {
  if (!view_) return;
  // The engine's own background is opaque white.
  GdkRGBA rgba{1, 1, 1, 1};
  if (colour)
    rgba = {colour->red / 255.0, colour->green / 255.0, colour->blue / 255.0, colour->alpha / 255.0};
  webkit_web_view_set_background_color(view_, &rgba);
}

void GtkNativeWebView::print(platform::Completion done) {
  if (!view_) {
    done(std::unexpected(std::string(closed_error)));
    return;
  }
  // The dialog runs a loop of its own until it is closed: started from a
  // fresh idle source, not inside the task that asked for it, so that the
  // tasks queued behind that one are not held up.
  run_on_next_turn(G_PRIORITY_DEFAULT,
                   [job = PrintJob{GObjectPtr<WebKitWebView>::retain(view_),
                                   PendingCompletion(std::move(done))}]() mutable { run_print_dialog(job); });
}

void GtkNativeWebView::clear_browsing_data(platform::Completion done) {
  if (!view_) {
    done(std::unexpected(std::string(closed_error)));
    return;
  }
  WebKitWebsiteDataManager* manager = webkit_web_view_get_website_data_manager(view_);
  // A time span of 0 takes the data of every age.
  webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_data_cleared,
                                    hand_to_callback(std::make_unique<PendingCompletion>(std::move(done))));
}

}  // namespace talvenor::gtk
