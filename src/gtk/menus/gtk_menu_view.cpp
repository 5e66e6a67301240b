#include "gtk/menus/gtk_menu_view.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "gtk/menus/gtk_menu_image.hpp"
#include "presentation/menus/desktop_accelerator.hpp"
#include "presentation/menus/menu_clickable_entry.hpp"

namespace talvenor::gtk {
namespace {

using presentation::ClickableMenuEntry;
using presentation::MenuChange;
using presentation::MenuEntry;
using presentation::MenuEntryKind;
using presentation::MenuGroup;
using presentation::StockKind;
using presentation::StockMenuEntry;

// Characters of an entry's title shown before the rest is cut with an ellipsis.
constexpr int longest_title_shown = 100;

const ClickableMenuEntry* as_clickable(const MenuEntry& entry) {
  switch (entry.kind()) {
    case MenuEntryKind::plain:
    case MenuEntryKind::check:
    case MenuEntryKind::icon:
      return static_cast<const ClickableMenuEntry*>(&entry);
    default:
      return nullptr;
  }
}

std::string title_of(const MenuEntry& entry) {
  if (const auto* clickable = as_clickable(entry)) return clickable->display_text();
  if (entry.kind() == MenuEntryKind::group) return static_cast<const MenuGroup&>(entry).display_text();
  if (entry.kind() == MenuEntryKind::stock) return static_cast<const StockMenuEntry&>(entry).display_text();
  return {};
}

bool enabled_of(const MenuEntry& entry) {
  if (const auto* clickable = as_clickable(entry)) return clickable->enabled();
  if (entry.kind() == MenuEntryKind::group) return static_cast<const MenuGroup&>(entry).enabled();
  return true;
}

std::optional<std::string> accelerator_of(const MenuEntry& entry) {
  if (const auto* clickable = as_clickable(entry)) {
    const auto accelerator = clickable->accelerator();
    if (!accelerator) return std::nullopt;
    return presentation::desktop_accelerator(*accelerator);
  }
  if (entry.kind() == MenuEntryKind::stock) {
    return presentation::stock_desktop_accelerator(static_cast<const StockMenuEntry&>(entry).stock_kind());
  }
  return std::nullopt;
}

}  // namespace

struct MenuView::Item {
  std::shared_ptr<MenuEntry> entry;
  const MenuViewHandlers* handlers = nullptr;
  GtkAccelGroup* accelerators = nullptr;
  GtkWidget* widget = nullptr;  // owned by the shell
  GtkLabel* label = nullptr;    // the title, for the kinds that have one
  GtkImage* image = nullptr;    // icon entries only
  std::optional<std::string> accelerator;
  std::unique_ptr<MenuView> submenu;
  // Set while the item is made to show the model: GTK reports a check mark
  // set in code as an activation, which is no click.
  bool showing_model = false;
  SignalConnections signals;
  presentation::MenuSubscription subscription;  // dropped first

  void bind_accelerator(std::optional<std::string> chord) {
    if (chord == accelerator) return;
    guint key = 0;
    GdkModifierType modifiers{};
    if (accelerator) {
      gtk_accelerator_parse(accelerator->c_str(), &key, &modifiers);
      if (key != 0) gtk_widget_remove_accelerator(widget, accelerators, key, modifiers);
    }
    accelerator = std::move(chord);
    if (accelerator) {
      gtk_accelerator_parse(accelerator->c_str(), &key, &modifiers);
      // A key name GTK does not know leaves the entry without a shortcut.
      if (key != 0) {
        gtk_widget_add_accelerator(widget, "activate", accelerators, key, modifiers, GTK_ACCEL_VISIBLE);
      }
    }
  }

  void show_image() {
    if (!image || entry->kind() != MenuEntryKind::icon) return;
    const auto picture = static_cast<const presentation::IconMenuEntry&>(*entry).image();
    const auto pixbuf = picture ? pixbuf_of(*picture) : GObjectPtr<GdkPixbuf>();
    gtk_image_set_from_pixbuf(image, pixbuf.get());
  }

  void update(MenuChange change) {
    switch (change) {
      case MenuChange::text:
        if (label) gtk_label_set_text(label, title_of(*entry).c_str());
        break;
      case MenuChange::enabled:
        gtk_widget_set_sensitive(widget, enabled_of(*entry));
        break;
      case MenuChange::checked:
        if (entry->kind() == MenuEntryKind::check) {
          // gtk_check_menu_item_set_active emits "activate" when the mark
          // changes; taken as a click, it would invert the model again, whose
          // change sets the mark again, without end.
          showing_model = true;
          gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget),
                                         static_cast<const presentation::CheckMenuEntry&>(*entry).checked());
          showing_model = false;
        }
        break;
      case MenuChange::accelerator:
        bind_accelerator(accelerator_of(*entry));
        break;
      case MenuChange::image:
        show_image();
        break;
      case MenuChange::children:
        break;  // the submenu's own view follows its children
    }
  }

  static void on_activate(GtkMenuItem*, gpointer data) {
    const auto* item = static_cast<const Item*>(data);
    if (item->showing_model) return;
    // Held here: what the handler does may rebuild the menu and drop the item.
    const std::shared_ptr<MenuEntry> entry = item->entry;
    const MenuViewHandlers& handlers = *item->handlers;
    if (entry->kind() == MenuEntryKind::stock) {
      if (handlers.stock) handlers.stock(static_cast<const StockMenuEntry&>(*entry));
    } else if (handlers.clicked) {
      handlers.clicked(*entry);
    }
  }
};

MenuView::MenuView(std::shared_ptr<presentation::MenuContainer> container, GtkMenuShell* shell,
                   GtkAccelGroup* accelerators, const MenuViewHandlers& handlers)
    : container_(std::move(container)), shell_(shell), accelerators_(accelerators), handlers_(handlers) {
  rebuild();
  children_ = container_->observe([this](MenuChange change) {
    if (change == MenuChange::children) rebuild();
  });
}

MenuView::~MenuView() = default;

void MenuView::clear() {
  std::vector<GtkWidget*> widgets;
  for (const auto& item : items_) widgets.push_back(item->widget);
  // A menu bar whose open entry goes stays active, holding the pointer and
  // the keyboard with no menu open, and the application's windows then take
  // no click, key or close request. Close the bar's menus first, as a click
  // elsewhere does. (An open submenu or pop-up that loses its selected entry
  // stays open and working: GTK deselects the entry as it goes.)
  GtkWidget* selected = gtk_menu_shell_get_selected_item(shell_);
  if (GTK_IS_MENU_BAR(shell_) && selected && std::ranges::find(widgets, selected) != widgets.end()) {
    gtk_menu_shell_deactivate(shell_);
  }
  // Handlers and subscriptions go before the widgets they watch.
  items_.clear();
  for (GtkWidget* widget : widgets) gtk_widget_destroy(widget);
}

void MenuView::rebuild() {
  clear();
  for (const auto& child : container_->items()) {
    auto item = make_item(child);
    if (!item) continue;
    // The view's items come first in the shell: what the owner adds after
    // them (the window list of a windows menu) stays after them.
    gtk_menu_shell_insert(shell_, item->widget, static_cast<gint>(items_.size()));
    gtk_widget_show(item->widget);
    items_.push_back(std::move(item));
  }
  // A menu on screen keeps its width until the window system has resized it,
  // and GTK lays the new items out in that width first: items wider than it
  // fail GTK's own checks. Such a menu closes; one they fit stays open.
  if (GTK_IS_MENU(shell_) && gtk_widget_get_mapped(GTK_WIDGET(shell_))) {
    int needed = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(shell_), &needed, nullptr);
    if (needed > gtk_widget_get_allocated_width(GTK_WIDGET(shell_))) gtk_menu_popdown(GTK_MENU(shell_));
  }
}

std::unique_ptr<MenuView::Item> MenuView::make_item(const std::shared_ptr<MenuEntry>& entry) {
  auto item = std::make_unique<Item>();
  item->entry = entry;
  item->handlers = &handlers_;
  item->accelerators = accelerators_;

  GtkMenu* submenu = nullptr;
  switch (entry->kind()) {
    case MenuEntryKind::root:
      return nullptr;  // a menu bar or pop-up is never shown inside another menu
    case MenuEntryKind::stock:
      if (static_cast<const StockMenuEntry&>(*entry).stock_kind() == StockKind::separator) {
        item->widget = gtk_separator_menu_item_new();
        return item;
      }
      item->widget = gtk_menu_item_new_with_label("");
      // The system fills the services menu elsewhere; here it stays empty.
      if (static_cast<const StockMenuEntry&>(*entry).stock_kind() == StockKind::services) {
        submenu = GTK_MENU(gtk_menu_new());
      }
      break;
    case MenuEntryKind::group:
      item->widget = gtk_menu_item_new_with_label("");
      submenu = GTK_MENU(gtk_menu_new());
      break;
    case MenuEntryKind::plain:
      item->widget = gtk_menu_item_new_with_label("");
      break;
    case MenuEntryKind::check:
      item->widget = gtk_check_menu_item_new_with_label("");
      break;
    case MenuEntryKind::icon: {
      item->widget = gtk_menu_item_new();
      GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
      GtkWidget* image = gtk_image_new();
      GtkWidget* label = gtk_accel_label_new("");
      gtk_label_set_xalign(GTK_LABEL(label), 0.0F);
      gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item->widget);
      gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
      gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
      gtk_container_add(GTK_CONTAINER(item->widget), box);
      gtk_widget_show_all(box);
      item->image = GTK_IMAGE(image);
      item->label = GTK_LABEL(label);
      break;
    }
  }
  // The other kinds' title is the accel label GTK made for the item.
  if (!item->label) item->label = GTK_LABEL(gtk_bin_get_child(GTK_BIN(item->widget)));
  // A page's text may run to thousands of characters: shown whole, the menu
  // would be wider than the window system holds.
  gtk_label_set_max_width_chars(item->label, longest_title_shown);
  gtk_label_set_ellipsize(item->label, PANGO_ELLIPSIZE_END);

  Item& shown = *item;
  shown.update(MenuChange::text);
  shown.update(MenuChange::enabled);
  shown.update(MenuChange::checked);
  shown.update(MenuChange::image);
  if (submenu) {
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(shown.widget), GTK_WIDGET(submenu));
    if (entry->kind() == MenuEntryKind::group) {
      const auto group = std::static_pointer_cast<MenuGroup>(entry);
      shown.submenu = std::make_unique<MenuView>(group, GTK_MENU_SHELL(submenu), accelerators_, handlers_);
      if (handlers_.submenu_made) handlers_.submenu_made(*group, submenu, shown.signals);
    }
  } else {
    // An item that opens a submenu is not an action and has no shortcut.
    shown.bind_accelerator(accelerator_of(*entry));
    shown.signals.connect(shown.widget, "activate", Item::on_activate, &shown);
  }
  shown.subscription = entry->observe([&shown](MenuChange change) { shown.update(change); });
  return item;
}

}  // namespace talvenor::gtk
