"""Another program on the display that offers things to drag, as a file
manager or an editor would: a small undecorated GTK window at the screen's
top-left corner (0, 0, 200 x 80). A press on it followed by a move starts a
real drag over the X server's drag-and-drop protocol.

    drag_source.py files PATH...   offers the paths as a URI list
    drag_source.py text WORD...    offers the words as plain text

Prints "ready" once the window is shown."""

import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

kind, items = sys.argv[1], sys.argv[2:]

window = Gtk.Window(title="drag source")
window.set_decorated(False)
window.move(0, 0)
window.set_default_size(200, 80)
handle = Gtk.EventBox()
handle.add(Gtk.Label(label="drag me"))
window.add(handle)

targets = Gtk.TargetList.new([])
if kind == "files":
    targets.add_uri_targets(0)
else:
    targets.add_text_targets(0)
handle.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
handle.drag_source_set_target_list(targets)


def give_data(_widget, _context, data, _info, _time):
    if kind == "files":
        data.set_uris([GLib.filename_to_uri(path, None) for path in items])
    else:
        data.set_text(" ".join(items), -1)


handle.connect("drag-data-get", give_data)
window.connect("destroy", Gtk.main_quit)
window.show_all()
window.connect("map-event", lambda *_: print("ready", flush=True))
Gtk.main()
