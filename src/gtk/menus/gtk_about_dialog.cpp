#include "gtk/menus/gtk_about_dialog.hpp"

#include <string>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/menus/gtk_menu_image.hpp"

namespace talvenor::gtk {
namespace {

// "1.0" and "1.0.3" shown together as "1.0 (1.0.3)", as About panels do.
std::optional<std::string> shown_version(const presentation::AboutInfo& info) {
  if (info.short_version && info.version) return *info.short_version + " (" + *info.version + ")";
  if (info.short_version) return info.short_version;
  return info.version;
}

void fill(GtkAboutDialog* about, const presentation::AboutInfo& info) {
  if (info.name) gtk_about_dialog_set_program_name(about, info.name->c_str());
  if (const auto version = shown_version(info)) gtk_about_dialog_set_version(about, version->c_str());
  if (info.copyright) gtk_about_dialog_set_copyright(about, info.copyright->c_str());
  // The plain-text credits go where the dialog shows free text under the name.
  if (info.credits) gtk_about_dialog_set_comments(about, info.credits->c_str());
  if (info.icon) {
    if (const auto logo = pixbuf_of(*info.icon)) gtk_about_dialog_set_logo(about, logo.get());
  }
}

// Without an icon of its own the dialog shows the application's: the window's
// icon, else the default icon of the application's windows, else the
// desktop's generic application icon (GTK would show its missing-image
// picture).
void show_application_icon(GtkAboutDialog* about, GtkWindow* parent) {
  if (GdkPixbuf* icon = parent ? gtk_window_get_icon(parent) : nullptr) {
    gtk_about_dialog_set_logo(about, icon);
    return;
  }
  if (const GListPtr icons{gtk_window_get_default_icon_list()}) {
    gtk_about_dialog_set_logo(about, GDK_PIXBUF(icons->data));
    return;
  }
  gtk_about_dialog_set_logo_icon_name(about, "application-x-executable");
}

}  // namespace

AboutDialog::~AboutDialog() {
  if (dialog_) gtk_widget_destroy(dialog_);
}

void AboutDialog::show(const std::optional<presentation::AboutInfo>& info, GtkWindow* parent) {
  if (dialog_) {
    gtk_window_present(GTK_WINDOW(dialog_));
    return;
  }
  dialog_ = gtk_about_dialog_new();
  // Cleared by GTK when the dialog is destroyed, whoever destroys it.
  g_object_add_weak_pointer(G_OBJECT(dialog_), reinterpret_cast<gpointer*>(&dialog_));
  auto* about = GTK_ABOUT_DIALOG(dialog_);
  show_application_icon(about, parent);
  if (info) {
    fill(about, *info);
  } else if (const char* name = g_get_application_name()) {
    gtk_about_dialog_set_program_name(about, name);
  }
  if (parent) {
    gtk_window_set_transient_for(GTK_WINDOW(dialog_), parent);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog_), TRUE);
  }
  // Close (or the window manager's close) ends it; a later About makes a new one.
  g_signal_connect(dialog_, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
  gtk_window_present(GTK_WINDOW(dialog_));
}

}  // namespace talvenor::gtk
