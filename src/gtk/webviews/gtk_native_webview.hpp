#pragma once

#include <webkit2/webkit2.h>

#include "gtk/glib/signal_connection.hpp"
#include "platform/native_webview.hpp"

namespace talvenor::gtk {

// A WebKit web view's own operations, where the view sits in its window's
// content box below the menu bar. It fills what the menu bar leaves until it
// is given a position or a size of its own; turning auto resize on again
// makes it fill once more. The operations do nothing once the view is
// destroyed.
class GtkNativeWebView final : public platform::NativeWebView {
 public:
  // `content` is the box the view is packed in: the window's content area.
  GtkNativeWebView(WebKitWebView* view, GtkWidget* content);
  GtkNativeWebView(const GtkNativeWebView&) = delete;
  GtkNativeWebView& operator=(const GtkNativeWebView&) = delete;

  double scale_factor() const override;
  platform::LogicalPosition position() const override;
  platform::LogicalSize size() const override;
  void set_position(platform::LogicalPosition position) override;
  void set_size(platform::LogicalSize size) override;
  void set_auto_resize(bool on) override;
  void focus() override;
  void set_zoom(double factor) override;
  void set_background_colour(std::optional<platform::Colour> colour) override;
  void show() override;
  void hide() override;
  void print(platform::Completion done) override;
  void clear_browsing_data(platform::Completion done) override;
  void close() override;

 private:
  // Holds the view at this place and size instead of filling, and has the
  // box lay it out again.
  void pin(platform::LogicalPosition position, platform::LogicalSize size);
  static void on_content_allocated(GtkWidget* content, GdkRectangle* allocation, gpointer data);
  static void on_destroy(GtkWidget* view, gpointer data);

  // A view given a place of its own: the box lays the view out as it would,
  // then the view is moved to its place. GTK does that on its next frame;
  // until then the place asked for is what is reported.
  struct Pinned {
    platform::LogicalPosition position;
    platform::LogicalSize size;
  };

  WebKitWebView* view_;  // null once destroyed
  GtkWidget* content_;
  std::optional<Pinned> pinned_;
  SignalConnections signals_;
};

}  // namespace talvenor::gtk
