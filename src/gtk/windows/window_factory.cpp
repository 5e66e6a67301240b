#include "gtk/windows/window_factory.hpp"

#include <utility>

#include "gtk/glib/main_loop_tasks.hpp"
#include "gtk/windows/whole_pixels.hpp"

namespace talvenor::gtk {

WindowFactory::WindowFactory(LauncherEntry& launcher, GtkMenuBarHost& menu_bar,
                             platform::LoopObserver* const& observer)
    : launcher_(launcher), menu_bar_(menu_bar), observer_(observer) {
  if (GtkSettings* desktop = gtk_settings_get_default()) {
    settings_signals_.connect(desktop, "notify::gtk-application-prefer-dark-theme", on_theme_setting, this);
    settings_signals_.connect(desktop, "notify::gtk-theme-name", on_theme_setting, this);
  }
}

std::expected<platform::WindowId, std::string> WindowFactory::create_window(
    const platform::WindowSpec& wanted) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (!widget) return std::unexpected("GTK made no top-level window");
  auto entry = std::make_unique<NativeWindowEntry>();
  entry->id = next_window_++;
  entry->window = GTK_WINDOW(widget);
  entry->factory = this;
  // The handle takes the size bounds and the flags GTK does not report back.
  entry->handle.emplace(entry->window, wanted, launcher_);
  GtkWindow* window = entry->window;

  gtk_window_set_title(window, wanted.title.c_str());
  // A child window stays above its parent and goes with it.
  if (wanted.parent) {
    if (auto parent = windows_.find(*wanted.parent); parent != windows_.end()) {
      gtk_window_set_transient_for(window, parent->second->window);
      gtk_window_set_destroy_with_parent(window, TRUE);
    }
  }
  // Sizes and positions from a page's options may be anything a number can be.
  const int scale = gtk_widget_get_scale_factor(widget);
  const int width = window_side(wanted.inner_size.width, scale);
  const int height = window_side(wanted.inner_size.height, scale);
  gtk_window_set_default_size(window, width, height);

  if (wanted.position) {
    gtk_window_move(window, whole_pixels(wanted.position->x), whole_pixels(wanted.position->y));
  }

  gtk_window_set_resizable(window, wanted.resizable);
  gtk_window_set_deletable(window, wanted.closable);
  gtk_window_set_decorated(window, wanted.decorations);
  gtk_window_set_keep_above(window, wanted.always_on_top);
  gtk_window_set_keep_below(window, wanted.always_on_bottom);
  gtk_window_set_skip_taskbar_hint(window, wanted.skip_taskbar);
  gtk_window_set_focus_on_map(window, wanted.focused);
  gtk_window_set_accept_focus(window, wanted.focusable);
  if (wanted.visible_on_all_workspaces) gtk_window_stick(window);
  if (wanted.maximized) gtk_window_maximize(window);
  if (wanted.fullscreen) gtk_window_fullscreen(window);
  if (wanted.theme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 *wanted.theme == platform::Theme::dark ? TRUE : FALSE, nullptr);
  }

  entry->content = GTK_BOX(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(entry->content));
  gtk_widget_show(GTK_WIDGET(entry->content));
  menu_bar_.attach(entry->id, window, entry->content);

  // The window's own theme, set above, is where its reports start from, not a
  // change; and they are connected before "destroy" below, so they stop first.
  entry->reports.emplace(window, desktop_theme(gtk_settings_get_default()),
                         [this, id = entry->id](const platform::WindowEvent& event) {
                           if (observer_) observer_->on_window_event(id, event);
                         });
  entry->signals.connect(window, "delete-event", on_delete_event, entry.get());
  entry->signals.connect(window, "destroy", on_window_destroy, entry.get());

  // Last, once everything that shapes the frame is set: the frame is kept
  // inside the work area, or centred in it.
  if (wanted.overflow_margin) entry->handle->keep_inside_work_area(*wanted.overflow_margin, wanted.position);
  if (!wanted.position && wanted.center) entry->handle->center();

  const platform::WindowId id = entry->id;
  const bool visible = wanted.visible;
  windows_.emplace(id, std::move(entry));
  if (visible) gtk_window_present(window);
  return id;
}

NativeWindowEntry* WindowFactory::find(platform::WindowId id) {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<GtkWindow*> WindowFactory::toplevels() const {
  std::vector<GtkWindow*> all;
  for (const auto& [id, entry] : windows_) all.push_back(entry->window);
  return all;
}

gboolean WindowFactory::on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  auto* entry = static_cast<NativeWindowEntry*>(data);
  // The shell decides whether and when the window goes.
  if (entry->factory->observer_) entry->factory->observer_->on_close_requested(entry->id);
  return TRUE;
}

void WindowFactory::on_window_destroy(GtkWidget*, gpointer data) {
  auto* entry = static_cast<NativeWindowEntry*>(data);
  WindowFactory* factory = entry->factory;
  const platform::WindowId id = entry->id;
  // The entry owns the connection being run; release it after this handler.
  delete_on_next_turn(std::move(factory->windows_.extract(id).mapped()));
  if (factory->observer_) factory->observer_->on_window_destroyed(id);
}

// The settings are the whole desktop's: every window hears of a new theme.
void WindowFactory::on_theme_setting(GObject* settings, GParamSpec*, gpointer data) {
  auto* factory = static_cast<WindowFactory*>(data);
  const platform::Theme theme = desktop_theme(GTK_SETTINGS(settings));
  // A report may end up closing windows: walk the ids, not the map.
  std::vector<platform::WindowId> ids;
  for (const auto& [id, entry] : factory->windows_) ids.push_back(id);
  for (platform::WindowId id : ids) {
    if (auto it = factory->windows_.find(id); it != factory->windows_.end()) {
      it->second->reports->theme_is(theme);
    }
  }
}

}  // namespace talvenor::gtk
