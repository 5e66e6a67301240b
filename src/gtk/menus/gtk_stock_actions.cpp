/*
 * Turns a chosen stock menu entry into a GTK or WebKit call. The entry's kind, taken as a number,
 * indexes a constant table of plain functions that share one signature, so the table's order has
 * to follow the enum, which is checked at compile time. Nothing is kept between calls: each action
 * works from the entry and the scope it is handed. Editing actions first look up a web view in the
 * scope's window and do nothing if it has none.
 */
#include "gtk/menus/gtk_stock_actions.hpp"

#include <webkit2/webkit2.h>

#include <array>

namespace talvenor::gtk {
namespace {

using presentation::StockKind;
using presentation::StockMenuEntry;

using StockAction = void (*)(const StockMenuEntry&, const StockActionScope&);

// Walks the widget tree depth first and leaves the first web view in `found`, which must point to
// a null WebKitWebView pointer at the start. gtk_container_forall cannot be stopped early, so once
// a view is found the remaining calls return at the top.
void find_web_view(GtkWidget* widget, gpointer found) {
  auto** view = static_cast<WebKitWebView**>(found);
  if (*view) return;
  if (WEBKIT_IS_WEB_VIEW(widget)) {
    *view = WEBKIT_WEB_VIEW(widget);
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), find_web_view, found);
  }
}

// The web view whose page has the keyboard focus; failing that, the window's
// first web view, which is where the focus returns.
WebKitWebView* page_of(GtkWindow* window) {
  GtkWidget* focus = gtk_window_get_focus(window);
  if (focus && WEBKIT_IS_WEB_VIEW(focus)) return WEBKIT_WEB_VIEW(focus);
  WebKitWebView* view = nullptr;
  find_web_view(GTK_WIDGET(window), &view);
  return view;
}

// The command is a template argument so that each instantiation is a plain function that fits the
// action table.
template <const char* Command>
void edit(const StockMenuEntry&, const StockActionScope& scope) {
  if (WebKitWebView* view = page_of(scope.window)) webkit_web_view_execute_editing_command(view, Command);
}

// Named constants, so the editing commands can be template arguments.
constexpr char kCopy[] = WEBKIT_EDITING_COMMAND_COPY;
constexpr char kCut[] = WEBKIT_EDITING_COMMAND_CUT;
constexpr char kPaste[] = WEBKIT_EDITING_COMMAND_PASTE;
constexpr char kSelectAll[] = WEBKIT_EDITING_COMMAND_SELECT_ALL;
constexpr char kUndo[] = WEBKIT_EDITING_COMMAND_UNDO;
constexpr char kRedo[] = WEBKIT_EDITING_COMMAND_REDO;

GdkWindowState state_of(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  // A window that is not yet realized has no GdkWindow; it reads as having no state flags, so
  // toggling then asks for fullscreen.
  return native ? gdk_window_get_state(native) : GdkWindowState{};
}

void none(const StockMenuEntry&, const StockActionScope&) {}

void minimize(const StockMenuEntry&, const StockActionScope& scope) { gtk_window_iconify(scope.window); }

void zoom(const StockMenuEntry&, const StockActionScope& scope) {
  if (gtk_window_is_maximized(scope.window)) {
    gtk_window_unmaximize(scope.window);
  } else {
    gtk_window_maximize(scope.window);
  }
}

void toggle_fullscreen(const StockMenuEntry&, const StockActionScope& scope) {
  if (state_of(scope.window) & GDK_WINDOW_STATE_FULLSCREEN) {
    gtk_window_unfullscreen(scope.window);
  } else {
    gtk_window_fullscreen(scope.window);
  }
}

// Hiding an application here means minimising all its windows.
void hide(const StockMenuEntry&, const StockActionScope& scope) {
  for (GtkWindow* window : scope.windows) gtk_window_iconify(window);
}

// Undoes Hide: every minimised window comes back, in place in the stacking order.
void show_all(const StockMenuEntry&, const StockActionScope& scope) {
  for (GtkWindow* window : scope.windows) gtk_window_deiconify(window);
}

// Raises every window, the one the menu was used in last, so it keeps the focus.
void bring_all_to_front(const StockMenuEntry&, const StockActionScope& scope) {
  // With windows A, B and C and the menu used in B, the order of calls is A, C, B.
  for (GtkWindow* window : scope.windows) {
    if (window != scope.window) gtk_window_present(window);
  }
  gtk_window_present(scope.window);
}

// Asks to close, as the title bar's close button does: the shell's
// close-request flow decides.
void close_window(const StockMenuEntry&, const StockActionScope& scope) { gtk_window_close(scope.window); }

// `scope.quit` must hold a callable: calling an empty std::function throws.
void quit(const StockMenuEntry&, const StockActionScope& scope) { scope.quit(); }

void about(const StockMenuEntry& entry, const StockActionScope& scope) {
  scope.about.show(entry.about(), scope.window);
}

struct StockActionRow {
  StockKind kind;
  StockAction action;
};

// Indexed by the kind's value, so kinds without an action keep a row with `none` to hold the later
// rows in place.
constexpr std::array kStockActions{
    StockActionRow{StockKind::separator, none},
    StockActionRow{StockKind::copy, edit<kCopy>},
    StockActionRow{StockKind::cut, edit<kCut>},
    StockActionRow{StockKind::paste, edit<kPaste>},
    StockActionRow{StockKind::select_all, edit<kSelectAll>},
    StockActionRow{StockKind::undo, edit<kUndo>},
    StockActionRow{StockKind::redo, edit<kRedo>},
    StockActionRow{StockKind::minimize, minimize},
    StockActionRow{StockKind::maximize, zoom},
    StockActionRow{StockKind::fullscreen, toggle_fullscreen},
    StockActionRow{StockKind::hide, hide},
    StockActionRow{StockKind::hide_others, none},
    StockActionRow{StockKind::show_all, show_all},
    StockActionRow{StockKind::close_window, close_window},
    StockActionRow{StockKind::quit, quit},
    StockActionRow{StockKind::about, about},
    StockActionRow{StockKind::services, none},
    StockActionRow{StockKind::bring_all_to_front, bring_all_to_front},
};

// If the copy and cut rows were swapped, index 1 would hold cut, whose value is 2, and the build
// would stop.
static_assert([] {
  for (std::size_t i = 0; i < kStockActions.size(); ++i) {
    if (static_cast<std::size_t>(kStockActions[i].kind) != i) return false;
  }
  return true;
}());

}  // namespace

void perform_stock_action(const StockMenuEntry& entry, const StockActionScope& scope) {
  const auto index = static_cast<std::size_t>(entry.stock_kind());
  // The actions use the window unchecked, so a null one is stopped here, which drops Quit and
  // About too. A kind beyond the table does nothing.
  if (index < kStockActions.size() && scope.window) kStockActions[index].action(entry, scope);
}

}  // namespace talvenor::gtk
