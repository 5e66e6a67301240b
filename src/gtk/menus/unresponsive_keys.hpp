#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/toolkit_ptrs.hpp"

namespace talvenor::gtk {

// How long a page may leave a key press unanswered before the menu's
// shortcuts get it: longer than a busy page takes to handle a key, short
// enough that Quit still feels like an answer.
inline constexpr std::chrono::milliseconds unanswered_key_limit{700};

// Keeps a page that does not answer from trapping the keyboard. Key presses
// go to the page first; the engine hands back those the page leaves, and only
// then do they reach the menu's shortcuts. A page stuck in a script answers
// none, so each press handed to a page is timed: one still unanswered after
// `unanswered_key_limit` reaches the menu's shortcuts then, and while that
// page stays silent later presses reach them at once. Whether the page
// answers is asked with a script that does nothing, which the engine runs only
// once the page's thread is free.
class UnresponsiveKeys {
 public:
  // Watches the key presses of `window`; it goes with the window.
  static UnresponsiveKeys& attach(GtkWindow* window);

  UnresponsiveKeys(const UnresponsiveKeys&) = delete;
  UnresponsiveKeys& operator=(const UnresponsiveKeys&) = delete;
  ~UnresponsiveKeys();

  // Before a press goes to the page of `view`: true when that page is silent
  // and the menu's shortcuts took the key instead.
  bool menu_took_it_first(WebKitWebView* view, GdkEventKey* event);
  // The press went to the page: it is timed from now.
  void handed_to_page(WebKitWebView* view, GdkEventKey* event);
  // The engine handed back a press the page left, which answers it: true
  // when the menu's shortcuts already had it while the page was silent, so
  // they must not have it again.
  bool handed_back(const GdkEventKey* event);
  // A press whose page left it unanswered for too long, put back on the
  // event queue for the menu's shortcuts: true when this is it, once. It
  // goes through GTK's event handling again so that what the shortcut opens
  // (the menu bar's first menu, for F10) has the press as its event.
  bool replayed_for_menu(const GdkEventKey* event);

 private:
  // One press handed to a page and not yet answered.
  struct Watch {
    GdkEventPtr copy;
    GObjectPtr<WebKitWebView> view;
    guint timer;
  };
  // What tells a press apart when the engine hands it back: its copy.
  struct KeyStamp {
    std::uint32_t time;
    guint keyval;
    guint16 keycode;
    auto operator<=>(const KeyStamp&) const = default;
  };
  struct Deadline;
  struct Ping;

  explicit UnresponsiveKeys(GtkWindow* window);
  void answered(WebKitWebView* view, std::uint64_t watch);
  void deadline_passed(std::uint64_t watch);

  GtkWindow* window_;  // owns this
  std::uint64_t next_watch_ = 0;
  std::map<std::uint64_t, Watch> watches_;
  std::vector<KeyStamp> menu_had_;  // the last few, oldest first
  std::vector<KeyStamp> replays_;   // put back for the menu, not yet come round
  // Handed to the engine's answers, which may come after this is gone.
  std::shared_ptr<UnresponsiveKeys*> self_;
};

}  // namespace talvenor::gtk
