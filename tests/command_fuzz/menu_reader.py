"""Reads the program's menus over the accessibility bus, as a screen reader
does, for the fuzzer's runs that ask for it."""

import os

import dbus

# The menu tests' reader of the accessibility tree; the module reads its
# program's name on import, which this reader does not use.
os.environ.setdefault("TALVENOR_E2E_BINARY", "")
os.environ.setdefault("TALVENOR_E2E_PORT", "0")
import test_menu_bar  # noqa: E402

_readers = {}


def read_all(shell, display):
    reader = _readers.get(shell.process.pid)
    if reader is None:
        reader = _readers[shell.process.pid] = test_menu_bar.Menus(shell, display)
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
    node.has_state(test_menu_bar.Accessible.SHOWING)
    if depth:
        for child in node.children():
            walk(child, depth - 1)
