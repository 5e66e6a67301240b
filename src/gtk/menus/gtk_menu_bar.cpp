#include "gtk/menus/gtk_menu_bar.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "gtk/glib/toolkit_ptrs.hpp"
#include "gtk/menus/gtk_key_routing.hpp"
#include "gtk/menus/gtk_menu_view.hpp"
#include "gtk/menus/gtk_stock_actions.hpp"
#include "gtk/windows/whole_pixels.hpp"
#include "presentation/menus/menu_activation.hpp"

namespace talvenor::gtk {
namespace {

// Marks the window list's items, which are made afresh each time the menu opens.
constexpr const char* window_item_key = "talvenor-listed-window";

// GTK takes the pointer and keyboard for a pop-up menu, and finds the
// pointer, from the event that opened it. A page asks from a task, outside
// any event, so the pop-up gets one made for it: a press of no button in the
// window, by the seat's pointer, now. Without it GTK warns, and at the
// pointer it has no window to place the menu against and shows nothing.
GdkEventPtr popup_trigger(GtkWindow* window, GdkWindow* surface) {
  if (GdkEvent* current = gtk_get_current_event()) return GdkEventPtr(current);
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(window)));
  GdkEventPtr event(gdk_event_new(GDK_BUTTON_PRESS));
  event->button.window = GDK_WINDOW(g_object_ref(surface));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.button = 0;
  if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr)
    gdk_event_set_device(event.get(), pointer);
  return event;
}

}  // namespace

struct GtkMenuBarHost::WindowMenu {
  GtkMenuBarHost* host = nullptr;
  platform::WindowId id = 0;
  GtkWindow* window = nullptr;                       // alive while this record is
  std::shared_ptr<presentation::MenuRoot> own_menu;  // none: the application's
  GtkMenu* popup = nullptr;                          // attached to the window, which destroys it
  std::unique_ptr<MenuView> popup_view;
  GtkMenuBar* bar = nullptr;  // owned by the window's widget tree
  GObjectPtr<GtkAccelGroup> accelerators;
  MenuViewHandlers handlers;
  std::unique_ptr<MenuView> view;
  SignalConnections window_list;  // the listed windows' items
  SignalConnections signals;      // dropped first

  // Closes the pop-up menu, if any, and lets its items go.
  void close_popup() {
    if (!popup) return;
    popup_view.reset();
    gtk_widget_destroy(GTK_WIDGET(popup));
    popup = nullptr;
  }
};

GtkMenuBarHost::GtkMenuBarHost(std::function<void()> quit) : quit_(std::move(quit)) {}

GtkMenuBarHost::~GtkMenuBarHost() = default;

std::expected<void, std::string> GtkMenuBarHost::show_app_menu(
    const std::shared_ptr<presentation::MenuRoot>& menu) {
  app_menu_ = menu;
  for (const auto& window : windows_) render(*window);
  return {};
}

void GtkMenuBarHost::set_windows_menu(const std::shared_ptr<presentation::MenuGroup>& group) {
  windows_menu_ = group;
  for (const auto& window : windows_) render(*window);
}

void GtkMenuBarHost::set_help_menu(const std::shared_ptr<presentation::MenuGroup>& group) {
  help_menu_ = group;
}

void GtkMenuBarHost::attach(platform::WindowId id, GtkWindow* window, GtkBox* content) {
  auto menu = std::make_unique<WindowMenu>();
  WindowMenu& record = *menu;
  record.host = this;
  record.id = id;
  record.window = window;
  record.accelerators = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
  gtk_window_add_accel_group(window, record.accelerators.get());
  record.bar = GTK_MENU_BAR(gtk_menu_bar_new());
  gtk_box_pack_start(content, GTK_WIDGET(record.bar), FALSE, FALSE, 0);
  gtk_widget_show(GTK_WIDGET(record.bar));

  record.handlers = MenuViewHandlers{
      .stock = [this, &record](const presentation::StockMenuEntry& entry) { perform(record, entry); },
      // The application's menu registry toggles check entries and posts the activation.
      .clicked =
          [this](presentation::MenuEntry& entry) {
            if (click_handler_) click_handler_(entry);
          },
      .submenu_made =
          [this, &record](const presentation::MenuGroup& group, GtkMenu* submenu,
                          SignalConnections& signals) {
            if (&group == windows_menu_.get())
              signals.connect(submenu, "show", on_windows_menu_show, &record);
          },
  };
  render(record);

  record.signals.connect(window, "destroy", on_window_destroy, &record);
  // The toolkit's menu-bar key (F10) is handled with the accelerators, so it
  // too reaches the menus when the page leaves it.
  route_keys_to_page_first(window, record.signals);
  windows_.push_back(std::move(menu));
}

void GtkMenuBarHost::render(WindowMenu& menu) {
  if (menu.view) menu.view->clear();
  menu.view.reset();
  const auto& shown = menu.own_menu ? menu.own_menu : app_menu_;
  if (shown) {
    menu.view =
        std::make_unique<MenuView>(shown, GTK_MENU_SHELL(menu.bar), menu.accelerators.get(), menu.handlers);
  }
}

GtkMenuBarHost::WindowMenu* GtkMenuBarHost::find(platform::WindowId id) const {
  const auto found = std::ranges::find(windows_, id, [](const auto& menu) { return menu->id; });
  return found == windows_.end() ? nullptr : found->get();
}

std::expected<void, std::string> GtkMenuBarHost::show_window_menu(
    platform::WindowId window, const std::shared_ptr<presentation::MenuRoot>& menu) {
  WindowMenu* record = find(window);
  if (!record) return std::unexpected("the window is gone");
  record->own_menu = menu;
  render(*record);
  return {};
}

std::expected<void, std::string> GtkMenuBarHost::popup(
    platform::WindowId window, const std::shared_ptr<presentation::MenuContainer>& menu,
    std::optional<presentation::PopupPosition> at) {
  WindowMenu* record = find(window);
  if (!record) return std::unexpected("the window is gone");
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(record->window));
  if (!surface) return std::unexpected("the window is not shown");
  record->close_popup();
  record->popup = GTK_MENU(gtk_menu_new());
  gtk_menu_attach_to_widget(record->popup, GTK_WIDGET(record->window), nullptr);
  // Shortcuts are shown beside the items but bound only by the menu bar. The
  // items' labels refer to the group until they go, which may be after this
  // record: the menu keeps the group.
  GtkAccelGroup* accelerators = keep_with(record->popup, "talvenor-popup-accelerators",
                                          GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new()));
  record->popup_view =
      std::make_unique<MenuView>(menu, GTK_MENU_SHELL(record->popup), accelerators, record->handlers);
  const GdkEventPtr trigger = popup_trigger(record->window, surface);
  if (at) {
    const double scale = at->physical ? gtk_widget_get_scale_factor(GTK_WIDGET(record->window)) : 1.0;
    const GdkRectangle point{whole_pixels(at->x / scale), whole_pixels(at->y / scale), 1, 1};
    gtk_menu_popup_at_rect(record->popup, surface, &point, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                           trigger.get());
  } else {
    gtk_menu_popup_at_pointer(record->popup, trigger.get());
  }
  return {};
}

std::vector<GtkWindow*> GtkMenuBarHost::windows() const {
  std::vector<GtkWindow*> all;
  for (const auto& menu : windows_) all.push_back(menu->window);
  return all;
}

void GtkMenuBarHost::perform(WindowMenu& menu, const presentation::StockMenuEntry& entry) {
  const std::vector<GtkWindow*> all = windows();
  perform_stock_action(entry, StockActionScope{
                                  .window = menu.window,
                                  .windows = all,
                                  .quit = quit_,
                                  .about = about_,
                              });
}

void GtkMenuBarHost::on_window_destroy(GtkWidget*, gpointer data) {
  auto* menu = static_cast<WindowMenu*>(data);
  auto& windows = menu->host->windows_;
  // Menus open over the window close with it. GTK leaves an open pop-up on
  // the screen, taking events for a window that is gone (Gtk-CRITICAL
  // _gtk_widget_captured_event: WIDGET_REALIZED_FOR_EVENT).
  menu->close_popup();
  gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->bar));
  // Dropping the record disconnects this handler too; nothing runs after.
  std::erase_if(windows, [menu](const auto& known) { return known.get() == menu; });
}

void GtkMenuBarHost::on_windows_menu_show(GtkWidget* submenu, gpointer data) {
  auto* menu = static_cast<WindowMenu*>(data);
  menu->host->list_windows(GTK_MENU(submenu), *menu);
}

// Lists the open windows after the menu's own entries, by title; choosing one
// brings it forward.
void GtkMenuBarHost::list_windows(GtkMenu* submenu, WindowMenu& menu) {
  menu.window_list.disconnect_all();
  const GListPtr children(gtk_container_get_children(GTK_CONTAINER(submenu)));
  for (GList* child = children.get(); child; child = child->next) {
    if (g_object_get_data(G_OBJECT(child->data), window_item_key))
      gtk_widget_destroy(GTK_WIDGET(child->data));
  }
  if (windows_.empty()) return;

  const auto add = [&](GtkWidget* item, GtkWindow* listed) {
    g_object_set_data(G_OBJECT(item), window_item_key, listed ? static_cast<gpointer>(listed) : submenu);
    gtk_menu_shell_append(GTK_MENU_SHELL(submenu), item);
    gtk_widget_show(item);
  };
  add(gtk_separator_menu_item_new(), nullptr);
  for (const auto& listed : windows_) {
    const char* title = gtk_window_get_title(listed->window);
    GtkWidget* item = gtk_menu_item_new_with_label(title ? title : "");
    add(item, listed->window);
    menu.window_list.connect(item, "activate", on_window_chosen, this);
  }
}

void GtkMenuBarHost::on_window_chosen(GtkMenuItem* item, gpointer data) {
  auto* host = static_cast<GtkMenuBarHost*>(data);
  auto* chosen = static_cast<GtkWindow*>(g_object_get_data(G_OBJECT(item), window_item_key));
  // The window may have gone since the menu opened.
  const bool open =
      std::ranges::any_of(host->windows_, [&](const auto& known) { return known->window == chosen; });
  if (open) gtk_window_present(chosen);
}

}  // namespace talvenor::gtk
