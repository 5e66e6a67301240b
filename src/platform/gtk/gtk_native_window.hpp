#pragma once

#include <gtk/gtk.h>

#include "platform/native_window.hpp"

namespace talvenor::platform::gtk {

// A GTK window's own operations. The window must outlive the handle.
class GtkNativeWindow final : public NativeWindow {
 public:
  explicit GtkNativeWindow(GtkWindow* window) : window_(window) {}

  void minimize() override { gtk_window_iconify(window_); }
  void unminimize() override {
    gtk_window_deiconify(window_);
    gtk_window_present(window_);
  }
  // GTK 3 keeps the dark preference for the whole program, so every window
  // takes it; the settings' change is reported to each window as a new theme.
  void set_theme(std::optional<Theme> theme) override;

 private:
  GtkWindow* window_;
};

}  // namespace talvenor::platform::gtk
