"""What the program's window tells the shell as the window system changes it:
its size, position, focus, scale and theme, and the requests to close it. The
traced build writes each report on standard error before the shell hears of
it; the tests compare them with what the X server says."""

import json
import os
import signal
import struct
import subprocess
import tempfile
import time
import unittest

from Xlib import X, protocol

from talvenor_harness import Session, cleanup, wait_for, xdotool

TRACED_BINARY = os.environ["TALVENOR_E2E_WINDOW_REPORTS_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])
PAGES = {"/": "<!doctype html><title>reports</title><p>reports</p>"}


def reports(shell):
    lines = shell.stderr().splitlines()
    return [json.loads(line.split(" ", 1)[1]) for line in lines if line.startswith("window-report ")]


def reported(shell, after, event):
    """The reports of one kind past the first `after` reports."""
    return [report for report in reports(shell)[after:] if report["event"] == event]


def wait_reported(shell, after, what, event, **fields):
    """The first report of a kind past the first `after` ones that has the given fields."""
    def found():
        matching = (r for r in reported(shell, after, event) if all(r[k] == v for k, v in fields.items()))
        return next(matching, None)
    return wait_for(found, what=what)


def frame_origin(display, window):
    """The top-left corner of the window manager's frame around the window."""
    root = display.x.screen().root
    while (parent := window.query_tree().parent) != root:
        window = parent
    geometry = window.get_geometry()
    return geometry.x, geometry.y


def published_settings(display):
    """The settings the desktop's settings daemon has put on the display: name to value."""
    owner = display.x.get_selection_owner(display.x.intern_atom("_XSETTINGS_S0"))
    if owner == X.NONE:
        return {}
    data = owner.get_full_property(display.x.intern_atom("_XSETTINGS_SETTINGS"), X.AnyPropertyType)
    if data is None:
        return {}
    data = bytes(data.value)
    order = ">" if data[0] else "<"
    count, = struct.unpack_from(order + "I", data, 8)
    settings, offset = {}, 12
    padded = lambda length: (length + 3) & ~3
    for _ in range(count):
        kind, name_length = struct.unpack_from(order + "BxH", data, offset)
        name = data[offset + 4:offset + 4 + name_length].decode()
        offset += 4 + padded(name_length) + 4  # the name, then the serial it last changed at
        if kind == 0:
            settings[name], = struct.unpack_from(order + "i", data, offset)
            offset += 4
        elif kind == 1:
            length, = struct.unpack_from(order + "I", data, offset)
            settings[name] = data[offset + 4:offset + 4 + length].decode()
            offset += 4 + padded(length)
        else:
            settings[name] = struct.unpack_from(order + "4H", data, offset)
            offset += 8
    return settings


def open_menus(display):
    """The pop-up windows on the screen, open menus among them."""
    shown = set()
    for child in display.x.screen().root.query_tree().children:
        try:
            attributes = child.get_attributes()
        except Exception:  # windows come and go while we look
            continue
        if attributes.override_redirect and attributes.map_state == X.IsViewable:
            shown.add(child.id)
    return shown


class ReportsSession(Session):
    """The traced program under a window manager, its window shown and focused."""

    def __init__(self, test):
        super().__init__(TRACED_BINARY, PAGES, E2E_PORT, window_manager=True)
        self.test = test

    def __enter__(self):
        super().__enter__()
        self.window = self.shell.main_window()
        wait_reported(self.shell, 0, "the window to be focused", event="focused")
        return self

    def count(self):
        return len(reports(self.shell))

    def ends_with_status_zero(self):
        self.test.assertEqual(self.shell.wait_exit(), 0)


class SizeAndPosition(unittest.TestCase):
    def assert_every_resize_is_followed_by_a_move(self, shell):
        seen = reports(shell)
        for index, report in enumerate(seen):
            if report["event"] == "resized":
                self.assertEqual(seen[index + 1]["event"], "moved", seen)

    def test_a_resize_reports_the_new_content_size_then_the_position(self):
        with ReportsSession(self) as session:
            before = session.count()
            xdotool(session.display, "windowsize", str(session.window.id), "1200", "800")
            resized = wait_reported(session.shell, before, "the resize", event="resized", width=1200.0)
            self.assertEqual((resized["height"], resized["scale"]), (800.0, 1.0))
            wait_for(lambda: session.display.root_geometry(session.window)[2:] == (1200, 800),
                     what="the window's new size")
            self.assert_every_resize_is_followed_by_a_move(session.shell)
            # The same size again is no resize.
            count = session.count()
            xdotool(session.display, "windowsize", str(session.window.id), "1200", "800")
            xdotool(session.display, "windowsize", str(session.window.id), "1100", "700")
            wait_reported(session.shell, count, "the next resize", event="resized", width=1100.0, height=700.0)
            sizes = [(r["width"], r["height"]) for r in reported(session.shell, count, "resized")]
            self.assertEqual(sizes, [(1100.0, 700.0)])

    def test_a_move_reports_the_frame_corner(self):
        with ReportsSession(self) as session:
            start = frame_origin(session.display, session.window)
            before = session.count()
            xdotool(session.display, "windowmove", str(session.window.id), "50", "60")
            x, y = wait_for(lambda: (now := frame_origin(session.display, session.window)) != start and now,
                            what="the frame to move")
            moved = wait_reported(session.shell, before, "the move", event="moved", x=float(x), y=float(y))
            self.assertEqual(moved["scale"], 1.0)
            self.assertEqual(reported(session.shell, before, "resized"), [])

    def test_maximising_and_full_screen_report_their_sizes(self):
        with ReportsSession(self) as session:
            states = [("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"),
                      ("_NET_WM_STATE_FULLSCREEN", None)]
            for first, second in states:
                for action in (1, 0):  # on, then off
                    before = session.count()
                    self.set_state(session.display, session.window, action, first, second)
                    resized = wait_reported(session.shell, before, f"{first} {action}", event="resized")
                    self.assertEqual(
                        (resized["width"], resized["height"]),
                        wait_for(lambda: self.settled_size(session, resized), what="the window's size"))
            self.assert_every_resize_is_followed_by_a_move(session.shell)

    @staticmethod
    def settled_size(session, resized):
        size = tuple(float(side) for side in session.display.root_geometry(session.window)[2:])
        return size if size == (resized["width"], resized["height"]) else None

    @staticmethod
    def set_state(display, window, action, first, second):
        atom = display.x.intern_atom
        event = protocol.event.ClientMessage(
            window=window, client_type=atom("_NET_WM_STATE"),
            data=(32, [action, atom(first), atom(second) if second else 0, 1, 0]))
        mask = X.SubstructureRedirectMask | X.SubstructureNotifyMask
        display.x.screen().root.send_event(event, event_mask=mask)
        display.x.flush()


class Focus(unittest.TestCase):
    def test_another_window_taking_the_focus_blurs_it_and_giving_it_back_focuses_it(self):
        with ReportsSession(self) as session:
            # The window manager may give a new window the focus as it maps it.
            before = session.count()
            other = subprocess.Popen(["xlogo"], env=session.display.env(), stderr=subprocess.DEVNULL)
            try:
                logo = wait_for(lambda: session.display.viewable_windows("xlogo"), what="xlogo")[0]
                xdotool(session.display, "windowactivate", "--sync", str(logo.id))
                wait_reported(session.shell, before, "the blur", event="blurred")
                before = session.count()
                xdotool(session.display, "windowactivate", "--sync", str(session.window.id))
                wait_reported(session.shell, before, "the focus", event="focused")
            finally:
                other.terminate()
                other.wait(5)
            events = [r["event"] for r in reports(session.shell) if r["event"] in ("focused", "blurred")]
            self.assertEqual(events, ["focused", "blurred", "focused"])


class DesktopSettings(unittest.TestCase):
    """Theme and scale come from the desktop's settings daemon, as on a desktop."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="talvenor-xsettings-")
        self.config = os.path.join(self.folder, "xsettingsd.conf")
        self.daemon = None

    def tearDown(self):
        if self.daemon:
            self.daemon.terminate()
            self.daemon.wait(5)
        cleanup(self.folder)

    def set_desktop(self, session, theme, scale):
        # Written whole and renamed into place, so never read half written.
        with open(self.config + ".new", "w") as config:
            config.write(f'Net/ThemeName "{theme}"\nGdk/WindowScalingFactor {scale}\n')
        os.replace(self.config + ".new", self.config)
        asked = None
        if self.daemon:
            self.daemon.send_signal(signal.SIGHUP)  # it reads its file again
            asked = time.monotonic()
        else:
            self.daemon = subprocess.Popen(["xsettingsd", "-c", self.config], env=session.display.env(),
                                           stderr=subprocess.DEVNULL)
        wanted = {"Net/ThemeName": theme, "Gdk/WindowScalingFactor": scale}

        def published():
            nonlocal asked
            settings = published_settings(session.display)
            if all(settings.get(name) == value for name, value in wanted.items()):
                return True
            # A hang-up that comes while the daemon is busy with the last one
            # is lost, so ask again until the settings show. Before it owns
            # the settings selection, a hang-up would end it.
            if settings and (asked is None or time.monotonic() - asked > 1.0):
                self.daemon.send_signal(signal.SIGHUP)
                asked = time.monotonic()
            return False
        wait_for(published, what=f"the settings daemon to publish {wanted}")

    def test_theme_changes_are_reported_once_each(self):
        with ReportsSession(self) as session:
            self.set_desktop(session, "Adwaita", 1)
            before = session.count()
            for theme, expected in [("Adwaita-dark", "dark"), ("Adwaita-dark", None), ("Adwaita", "light"),
                                    ("HighContrast:DARK", "dark"), ("Adwaita", "light")]:
                count = session.count()
                self.set_desktop(session, theme, 1)
                if expected:
                    wait_reported(session.shell, count, theme, event="theme-changed", theme=expected)
            themes = [r["theme"] for r in reported(session.shell, before, "theme-changed")]
            self.assertEqual(themes, ["dark", "light", "dark", "light"])

    def test_scale_changes_are_reported_with_the_content_size(self):
        with ReportsSession(self) as session:
            self.set_desktop(session, "Adwaita", 1)
            before = session.count()
            self.set_desktop(session, "Adwaita", 2)
            doubled = wait_reported(session.shell, before, "the scale change", event="scale-changed", scale=2.0)
            self.assertGreater(doubled["width"], 0)
            self.assertGreater(doubled["height"], 0)
            self.set_desktop(session, "Adwaita", 1)
            wait_reported(session.shell, before, "the scale going back", event="scale-changed", scale=1.0)
            scales = [r["scale"] for r in reported(session.shell, before, "scale-changed")]
            self.assertEqual(scales, [2.0, 1.0])


class Closing(unittest.TestCase):
    def assert_closed_through_the_request(self, session):
        session.ends_with_status_zero()
        events = [r["event"] for r in reports(session.shell)]
        self.assertEqual(events[-2:], ["close-requested", "destroyed"])
        self.assertEqual(events.count("close-requested"), 1)

    def test_ctrl_w_asks_to_close(self):
        with ReportsSession(self) as session:
            xdotool(session.display, "windowfocus", "--sync", str(session.window.id))
            xdotool(session.display, "key", "--clearmodifiers", "ctrl+w")
            self.assert_closed_through_the_request(session)

    def test_the_file_menu_close_window_asks_to_close(self):
        with ReportsSession(self) as session:
            xdotool(session.display, "windowfocus", "--sync", str(session.window.id))
            # The menu bar key opens the first menu; File, the next, holds Close Window alone.
            shown = open_menus(session.display)
            xdotool(session.display, "key", "F10")
            shown |= wait_for(lambda: open_menus(session.display) - shown, what="the first menu")
            xdotool(session.display, "key", "Right")
            wait_for(lambda: open_menus(session.display) - shown, what="the File menu")
            xdotool(session.display, "key", "Down")
            xdotool(session.display, "key", "Return")
            self.assert_closed_through_the_request(session)

    def test_the_title_bar_close_asks_to_close(self):
        with ReportsSession(self) as session:
            session.display.send_delete(session.window)
            self.assert_closed_through_the_request(session)

    def test_quit_ends_the_program_without_asking_to_close(self):
        with ReportsSession(self) as session:
            xdotool(session.display, "windowfocus", "--sync", str(session.window.id))
            xdotool(session.display, "key", "--clearmodifiers", "ctrl+q")
            session.ends_with_status_zero()
            self.assertNotIn("close-requested", [r["event"] for r in reports(session.shell)])


if __name__ == "__main__":
    unittest.main()
