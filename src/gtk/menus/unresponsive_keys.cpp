#include "gtk/menus/unresponsive_keys.hpp"

#include <algorithm>
#include <memory>
#include <utility>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/main_loop_tasks.hpp"
#include "gtk/glib/object_data.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* keys_key = "talvenor-unresponsive-keys";
// Set on a web view while its page leaves a key press unanswered.
constexpr const char* silent_key = "talvenor-page-silent";
// Enough to recognise the presses handed back after a page wakes up.
constexpr std::size_t remembered_keys = 16;

// Keeps the last few stamps, oldest first.
template <class Stamp>
void remember(std::vector<Stamp>& stamps, const Stamp& stamp) {
  if (stamps.size() == remembered_keys) stamps.erase(stamps.begin());
  stamps.push_back(stamp);
}

bool silent(WebKitWebView* view) { return g_object_get_data(G_OBJECT(view), silent_key) != nullptr; }

void set_silent(WebKitWebView* view, bool now) {
  g_object_set_data(G_OBJECT(view), silent_key, now ? GINT_TO_POINTER(1) : nullptr);
}

}  // namespace

struct UnresponsiveKeys::Deadline {
  std::weak_ptr<UnresponsiveKeys*> keys;
  std::uint64_t watch;
};

struct UnresponsiveKeys::Ping {
  std::weak_ptr<UnresponsiveKeys*> keys;
  std::uint64_t watch;
};

UnresponsiveKeys& UnresponsiveKeys::attach(GtkWindow* window) {
  std::unique_ptr<UnresponsiveKeys> keys(new UnresponsiveKeys(window));
  UnresponsiveKeys& attached = *keys;
  // The window owns it from here on, until it is finalised.
  keep_with(window, keys_key, std::move(keys));
  return attached;
}

UnresponsiveKeys::UnresponsiveKeys(GtkWindow* window)
    : window_(window), self_(std::make_shared<UnresponsiveKeys*>(this)) {}

UnresponsiveKeys::~UnresponsiveKeys() {
  for (const auto& [id, watch] : watches_) g_source_remove(watch.timer);
}

bool UnresponsiveKeys::menu_took_it_first(WebKitWebView* view, GdkEventKey* event) {
  if (!silent(view)) return false;
  // The window stays while its shortcut runs, even one that closes it.
  const auto held = GObjectPtr<GtkWindow>::retain(window_);
  return gtk_window_activate_key(window_, event);
}

void UnresponsiveKeys::handed_to_page(WebKitWebView* view, GdkEventKey* event) {
  const std::uint64_t id = next_watch_++;
  const guint timer = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(unanswered_key_limit.count()),
      [](gpointer data) -> gboolean {
        const auto* deadline = static_cast<Deadline*>(data);
        if (const auto keys = deadline->keys.lock()) (*keys)->deadline_passed(deadline->watch);
        return G_SOURCE_REMOVE;
      },
      hand_to_callback(std::make_unique<Deadline>(Deadline{self_, id})),
      [](gpointer data) { take_from_callback<Deadline>(data); });
  watches_.emplace(id, Watch{GdkEventPtr(gdk_event_copy(reinterpret_cast<GdkEvent*>(event))),
                             GObjectPtr<WebKitWebView>::retain(view), timer});
  // Runs after the press in the page's thread, or not at all while a script
  // holds that thread.
  webkit_web_view_evaluate_javascript(
      view, "0", -1, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        const auto ping = take_from_callback<Ping>(data);
        GErrorPtr failure;
        const auto value = GObjectPtr<JSCValue>::adopt(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, out(failure)));
        // A failed run is no answer: the press waits for its deadline.
        if (failure) return;
        if (const auto keys = ping->keys.lock()) (*keys)->answered(WEBKIT_WEB_VIEW(source), ping->watch);
      },
      hand_to_callback(std::make_unique<Ping>(Ping{self_, id})));
}

void UnresponsiveKeys::answered(WebKitWebView* view, std::uint64_t watch) {
  set_silent(view, false);
  const auto found = watches_.find(watch);
  if (found == watches_.end()) return;
  g_source_remove(found->second.timer);
  watches_.erase(found);
}

void UnresponsiveKeys::deadline_passed(std::uint64_t watch) {
  auto node = watches_.extract(watch);
  if (node.empty()) return;
  set_silent(node.mapped().view.get(), true);
  // Its timer is the one running now, and ends with it. The node, a local,
  // keeps the press until after the shortcut.
  const GdkEventKey& press = node.mapped().copy->key;
  const KeyStamp stamp{press.time, press.keyval, press.hardware_keycode};
  remember(menu_had_, stamp);
  // Not run from this timer, where GTK has no event to hand what the
  // shortcut opens: back through the event queue, to the menu.
  remember(replays_, stamp);
  gdk_event_put(reinterpret_cast<const GdkEvent*>(&press));
}

bool UnresponsiveKeys::replayed_for_menu(const GdkEventKey* event) {
  const auto found =
      std::ranges::find(replays_, KeyStamp{event->time, event->keyval, event->hardware_keycode});
  if (found == replays_.end()) return false;
  replays_.erase(found);
  return true;
}

bool UnresponsiveKeys::handed_back(const GdkEventKey* event) {
  const KeyStamp stamp{event->time, event->keyval, event->hardware_keycode};
  // The page answered it: its deadline goes.
  for (auto it = watches_.begin(); it != watches_.end(); ++it) {
    const GdkEventKey& watched = it->second.copy->key;
    if (KeyStamp{watched.time, watched.keyval, watched.hardware_keycode} != stamp) continue;
    g_source_remove(it->second.timer);
    watches_.erase(it);
    break;
  }
  const auto found = std::ranges::find(menu_had_, stamp);
  if (found == menu_had_.end()) return false;
  menu_had_.erase(found);
  return true;
}

}  // namespace talvenor::gtk
