"""Reads the program's menus over the accessibility bus, as a screen reader
does, for the fuzzer's runs that ask for it."""

import dbus

from talvenor_harness.accessibility import Accessible, Menus

_readers = {}


def read_all(shell, display):
    reader = _readers.get(shell.process.pid)
    if reader is None:
        reader = _readers[shell.process.pid] = Menus(shell, display)
    try:
        for window in reader.app.children():
            bar = window.find("menu bar")
            if bar is not None:
                walk(bar, 3)
    except dbus.DBusException:
        pass  # a window or an entry went while it was read


def walk(node, depth):
    node.text()
    node.role()
    node.has_state(Accessible.SHOWING)
    if depth:
        for child in node.children():
            walk(child, depth - 1)
