/*
 * Turns GTK's drag signals on a web view into calls on a presentation::DragSession built around
 * the given handler. Motion and drop pass on the position and whether files are offered; when the
 * session wants the paths, they are requested from the drag's source and arrive later in
 * drag-data-received. A leave is settled from an idle callback, since a drop may follow it.
 */
#include "gtk/webviews/file_drops.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"
#include "presentation/webview_behaviours/drag_session.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* file_drops_key = "talvenor-file-drops";
constexpr const char* uri_list_target = "text/uri-list";

bool offers_files(GdkDragContext* context) {
  const GdkAtom uri_list = gdk_atom_intern_static_string(uri_list_target);
  // The list belongs to the context and is not freed here. Atoms are interned, so comparing them
  // compares the target names.
  for (GList* target = gdk_drag_context_list_targets(context); target; target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list) return true;
  }
  return false;
}

// The local files among the dragged URIs; anything else is not a file.
std::vector<std::string> dragged_paths(GtkSelectionData* data) {
  std::vector<std::string> paths;
  const GStrvPtr uris(gtk_selection_data_get_uris(data));
  if (!uris) return paths;
  for (gchar** uri = uris.get(); *uri; ++uri) {
    // Escapes are decoded, so a%20b.txt becomes "a b.txt"; an https URI gives null and is skipped.
    const GCharPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

class FileDrops {
 public:
  FileDrops(WebKitWebView* view, platform::DragHandler handler) : drags_(std::move(handler)) {
    signals_.connect(view, "drag-motion", on_drag_motion, this);
    signals_.connect(view, "drag-leave", on_drag_leave, this);
    signals_.connect(view, "drag-drop", on_drag_drop, this);
    signals_.connect(view, "drag-data-received", on_drag_data_received, this);
  }
  // The signals and the idle callback hold a bare pointer to this object, so it must stay at one
  // address.
  FileDrops(const FileDrops&) = delete;
  FileDrops& operator=(const FileDrops&) = delete;
  ~FileDrops() {
    // A settle still pending would otherwise run on a destroyed object.
    if (settle_source_) g_source_remove(settle_source_);
  }

 private:
  // Every drag over the view is the shell's: the engine's own handlers,
  // which run after these, are never reached.
  static gboolean on_drag_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer data) {
    auto* self = static_cast<FileDrops*>(data);
    const bool files = offers_files(context);
    if (self->drags_.motion({static_cast<double>(x), static_cast<double>(y)}, files)) {
      gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(uri_list_target), time);
    }
    // Returning TRUE from drag-motion leaves the reply to this handler, so each motion sets a
    // status: copy where the source allows it, else the action it suggests.
    const GdkDragAction action = (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY)
                                     ? GDK_ACTION_COPY
                                     : gdk_drag_context_get_suggested_action(context);
    gdk_drag_status(context, action, time);
    return TRUE;
  }

  static void on_drag_leave(GtkWidget* widget, GdkDragContext*, guint, gpointer data) {
    auto* self = static_cast<FileDrops*>(data);
    // This signal has no return value with which to claim it, so stopping the emission is what
    // keeps later handlers out.
    g_signal_stop_emission_by_name(widget, "drag-leave");
    self->drags_.left();
    // GTK reports a leave just before a drop; which one it was shows once
    // this event is handled.
    if (!self->settle_source_) {
      self->settle_source_ = g_idle_add(
          [](gpointer drops) -> gboolean {
            auto* owner = static_cast<FileDrops*>(drops);
            // Cleared first, as the source ends with this call: the destructor must not remove a
            // spent id, and the next leave needs a new source.
            owner->settle_source_ = 0;
            owner->drags_.settle();
            return G_SOURCE_REMOVE;
          },
          self);
    }
  }

  static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer data) {
    auto* self = static_cast<FileDrops*>(data);
    switch (self->drags_.drop({static_cast<double>(x), static_cast<double>(y)}, offers_files(context))) {
      case presentation::DragSession::DropStep::done:
        // The FALSE tells the source not to delete its data, even when the action was a move.
        gtk_drag_finish(context, TRUE, FALSE, time);
        break;
      case presentation::DragSession::DropStep::read_paths:
        gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(uri_list_target), time);
        break;
      // The drag stays open until on_drag_data_received finishes it.
      case presentation::DragSession::DropStep::wait:
        break;
    }
    return TRUE;
  }

  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                    GtkSelectionData* selection, guint, guint time, gpointer data) {
    auto* self = static_cast<FileDrops*>(data);
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    // Requests from both motion and drop are answered here, so the drag is finished only when
    // paths_read() says so. A failed read passes on an empty list.
    if (self->drags_.paths_read(dragged_paths(selection))) gtk_drag_finish(context, TRUE, FALSE, time);
  }

  presentation::DragSession drags_;
  guint settle_source_ = 0;
  SignalConnections signals_;
};

}  // namespace

void attach_file_drops(WebKitWebView* view, platform::DragHandler handler) {
  keep_until_destroyed(view, file_drops_key, std::make_unique<FileDrops>(view, std::move(handler)));
}

}  // namespace talvenor::gtk
