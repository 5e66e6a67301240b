#pragma once

#include <gtk/gtk.h>

#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gtk/desktop/launcher_entry.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "gtk/menus/gtk_menu_bar.hpp"
#include "gtk/windows/gtk_native_window.hpp"
#include "gtk/windows/gtk_window_reports.hpp"
#include "platform/shell_runtime.hpp"

namespace talvenor::gtk {

class WindowFactory;

// One top-level window the factory made, until GTK destroys it.
struct NativeWindowEntry {
  platform::WindowId id = 0;
  GtkWindow* window = nullptr;  // owned by GTK's toplevel list until destroyed
  GtkBox* content = nullptr;    // where the window's web views go
  WindowFactory* factory = nullptr;
  std::optional<GtkNativeWindow> handle;
  std::optional<WindowReports> reports;
  SignalConnections signals;
};

// Makes the program's top-level windows and keeps them by id until they are
// destroyed. Tells the loop's observer of a window's close request, its events
// and its end, and every window of a new theme in the desktop's settings.
class WindowFactory {
 public:
  // `observer` is the runtime's: null before its loop runs and once the shell
  // has ended.
  WindowFactory(LauncherEntry& launcher, GtkMenuBarHost& menu_bar, platform::LoopObserver* const& observer);
  WindowFactory(const WindowFactory&) = delete;
  WindowFactory& operator=(const WindowFactory&) = delete;

  std::expected<platform::WindowId, std::string> create_window(const platform::WindowSpec& wanted);
  NativeWindowEntry* find(platform::WindowId id);
  // The open windows, oldest first.
  std::vector<GtkWindow*> toplevels() const;

 private:
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data);
  static void on_window_destroy(GtkWidget*, gpointer data);
  static void on_theme_setting(GObject* settings, GParamSpec*, gpointer data);

  LauncherEntry& launcher_;  // shared by every window's handle
  GtkMenuBarHost& menu_bar_;
  platform::LoopObserver* const& observer_;
  platform::WindowId next_window_ = 1;
  std::map<platform::WindowId, std::unique_ptr<NativeWindowEntry>> windows_;
  SignalConnections settings_signals_;  // declared last: disconnected before the windows go
};

}  // namespace talvenor::gtk
