"""A program's accessibility tree read over D-Bus, the way a screen reader
reads it: its objects, and its menu bar clicked with the pointer where it is
shown. The menu tests and the command fuzzer read menus through it; the
process needs a session bus (DBUS_SESSION_BUS_ADDRESS) that brings the
accessibility bus."""

import dbus

from talvenor_harness import wait_for, xdotool

_a11y_bus = None


class Accessible:
    """One object of a program's accessibility tree, read over D-Bus."""

    SHOWING, SELECTED = 25, 23  # state bits
    SCREEN = 0  # coordinates relative to the screen

    def __init__(self, bus, name, path):
        self.bus, self.name, self.path = bus, name, path
        self.object = bus.get_object(name, path, introspect=False)

    def _call(self, interface, method, *args):
        return getattr(self.object, method)(*args, dbus_interface=f"org.a11y.atspi.{interface}")

    def role(self):
        return str(self._call("Accessible", "GetRoleName"))

    def text(self):
        return str(self.object.Get("org.a11y.atspi.Accessible", "Name",
                                   dbus_interface="org.freedesktop.DBus.Properties"))

    def children(self):
        return [Accessible(self.bus, name, path) for name, path in self._call("Accessible", "GetChildren")]

    def has_state(self, bit):
        return bool(self._call("Accessible", "GetState")[bit // 32] & (1 << (bit % 32)))

    def extents(self):
        return tuple(int(v) for v in self._call("Component", "GetExtents", dbus.UInt32(self.SCREEN)))

    def shortcut(self):
        # An action's key binding reads "mnemonic;full path;shortcut".
        try:
            return str(self._call("Action", "GetKeyBinding", 0)).split(";")[-1]
        except dbus.DBusException:
            return ""

    def find(self, role, depth=4):
        # The menu bar sits a few levels below the application; the page's
        # own tree, far larger, is never walked.
        if self.role() == role:
            return self
        if depth == 0 or self.role() == "document web":
            return None
        for child in self.children():
            found = child.find(role, depth - 1)
            if found is not None:
                return found
        return None


def accessibility_bus():
    """The accessibility bus, one connection for the process: the
    accessibility library keeps its own for the life of the process too."""
    global _a11y_bus
    if _a11y_bus is None:
        address = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(
            dbus_interface="org.a11y.Bus")
        _a11y_bus = dbus.bus.BusConnection(str(address))
    return _a11y_bus


class Menus:
    """The program's menu bar as an assistive technology reads it, clicked
    with the pointer where it is shown."""

    def __init__(self, shell, display):
        self.display = display
        self.bus = accessibility_bus()
        self.app = wait_for(lambda: self._application(shell.process.pid),
                            what="the program on the accessibility bus")
        self.bar = wait_for(lambda: self.app.find("menu bar"), what="the menu bar")

    def _application(self, pid):
        control = self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
        for name in control.ListNames(dbus_interface="org.freedesktop.DBus"):
            if not name.startswith(":"):
                continue
            try:
                if control.GetConnectionUnixProcessID(name, dbus_interface="org.freedesktop.DBus") == pid:
                    return Accessible(self.bus, name, "/org/a11y/atspi/accessible/root")
            except dbus.DBusException:  # a connection that just went away
                continue
        return None

    def windows(self):
        return self.app.children()

    def titles(self):
        return [menu.text() for menu in self.bar.children()]

    def menu(self, title):
        return next(menu for menu in self.bar.children() if menu.text() == title)

    def entries(self, title):
        """(text, shortcut, has a submenu) of each entry; separators are "-"."""
        shown = []
        for entry in self.menu(title).children():
            role = entry.role()
            if role == "separator":
                shown.append(("-", "", False))
            else:
                shown.append((entry.text(), entry.shortcut(), role == "menu"))
        return shown

    def _click(self, node):
        x, y, width, height = node.extents()
        xdotool(self.display, "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1")

    def _showing(self, menu, text):
        for entry in menu.children():
            if entry.text() == text and entry.has_state(Accessible.SHOWING) and entry.extents()[0] >= 0:
                return entry
        return None

    def open(self, title):
        menu = self.menu(title)
        self._click(menu)
        wait_for(lambda: menu.has_state(Accessible.SELECTED), what=f"menu {title} to open")
        return menu

    def choose(self, title, text):
        menu = self.open(title)
        entry = wait_for(lambda: self._showing(menu, text), what=f"{title} > {text} on screen")
        self._click(entry)
