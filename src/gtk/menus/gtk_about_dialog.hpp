#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "presentation/menus/menu_about_info.hpp"

namespace talvenor::gtk {

// The application's About dialog: at most one at a time, like a system About
// panel; choosing About again brings the open one forward.
class AboutDialog {
 public:
  AboutDialog() = default;
  AboutDialog(const AboutDialog&) = delete;
  AboutDialog& operator=(const AboutDialog&) = delete;
  ~AboutDialog();

  // Shows the fields an About panel shows: name, version (with the short
  // version), copyright, credits and icon; authors, comments, license and
  // website stay out. Without `info`, the application's name alone.
  void show(const std::optional<presentation::AboutInfo>& info, GtkWindow* parent);

 private:
  GtkWidget* dialog_ = nullptr;  // owned by GTK's toplevel list; cleared when it goes
};

}  // namespace talvenor::gtk
