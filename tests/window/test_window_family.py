"""The window commands as a page granted them meets them in the real program
under a window manager: what each change asks of the window is checked
against what the X server and the window manager then say about it, and the
queries against both."""

import time
import unittest

from Xlib import X

from harness import wait_for, xdotool
from scripted_page import start_for

# A drag handle across the top of the page, as an application's own title bar.
BODY = """<div id=handle data-varlo-drag-region
  style='position:fixed;left:0;top:0;width:100%;height:200px;background:#ccd'></div>"""

SCREEN = (1920, 1080)


def frame_of(display, window):
    """The window manager's frame around the window."""
    root = display.x.screen().root
    while (parent := window.query_tree().parent) != root:
        window = parent
    return window


def net_wm_state(display, window):
    prop = window.get_full_property(display.x.intern_atom("_NET_WM_STATE"), X.AnyPropertyType)
    return {display.x.get_atom_name(atom) for atom in (prop.value if prop else [])}


def size_of(display, window):
    width, height = display.root_geometry(window)[2:]
    return {"width": width, "height": height}


def position_of(display, window):
    x, y = display.root_geometry(window)[:2]
    return {"x": x, "y": y}


class WindowCommands(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.s, cls.window = start_for(cls, body=BODY)

    def state(self):
        return net_wm_state(self.s.display, self.window)

    def test_set_size_then_inner_and_outer_size(self):
        cases = [
            ({"Logical": {"width": 1200, "height": 800}}, {"width": 1200, "height": 800}),
            ({"Physical": {"width": 1100, "height": 700}}, {"width": 1100, "height": 700}),
            ({"Logical": [1150, 750]}, {"width": 1150, "height": 750}),
        ]
        display = self.s.display
        for spec, size in cases:
            with self.subTest(spec=spec):
                self.assertEqual(self.s.invoke("plugin:window|set_size", {"value": spec}), {"value": None})
                self.s.until("plugin:window|inner_size", size)
                wait_for(lambda: size_of(display, self.window) == size, what=f"the X window at {size}")
                wait_for(lambda: self.s.value("plugin:window|outer_size")
                         == size_of(display, frame_of(display, self.window)),
                         what="outer_size to be the frame's size")
                outer = self.s.value("plugin:window|outer_size")
                # The window manager's frame adds its border and title bar.
                self.assertGreater(outer["height"], size["height"])

    def test_set_position_then_outer_and_inner_position(self):
        display = self.s.display
        for spec, position in [({"Logical": {"x": 100, "y": 120}}, {"x": 100, "y": 120}),
                               ({"Physical": [230, 45]}, {"x": 230, "y": 45})]:
            with self.subTest(spec=spec):
                self.assertEqual(self.s.invoke("plugin:window|set_position", {"value": spec}), {"value": None})
                self.s.until("plugin:window|outer_position", position)
                self.assertEqual(position_of(display, frame_of(display, self.window)), position)
                self.assertEqual(self.s.value("plugin:window|inner_position"), position_of(display, self.window))

    def test_set_title_is_the_title_and_the_x_window_name(self):
        title = "Plan de charge — été 2027"
        try:
            self.assertEqual(self.s.invoke("plugin:window|set_title", {"value": title}), {"value": None})
            self.assertEqual(self.s.value("plugin:window|title"), title)
            wait_for(lambda: self.s.display.title_of(self.window) == title, what="the X window's new name")
        finally:
            self.s.invoke("plugin:window|set_title", {"value": "Talvenor"})

    def test_maximize_and_unmaximize(self):
        maximized = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
        self.assertFalse(self.s.value("plugin:window|is_maximized"))
        self.assertEqual(self.s.invoke("plugin:window|maximize"), {"value": None})
        self.s.until("plugin:window|is_maximized", True)
        self.assertLessEqual(maximized, self.state())
        self.assertEqual(self.s.invoke("plugin:window|unmaximize"), {"value": None})
        self.s.until("plugin:window|is_maximized", False)
        wait_for(lambda: not maximized & self.state(), what="the window manager to restore the window")

    def test_fullscreen_and_back(self):
        self.assertEqual(self.s.invoke("plugin:window|set_fullscreen", {"value": True}), {"value": None})
        self.s.until("plugin:window|is_fullscreen", True)
        self.assertIn("_NET_WM_STATE_FULLSCREEN", self.state())
        self.s.until("plugin:window|inner_size", {"width": SCREEN[0], "height": SCREEN[1]})
        self.assertEqual(self.s.invoke("plugin:window|set_fullscreen", {"value": False}), {"value": None})
        self.s.until("plugin:window|is_fullscreen", False)
        wait_for(lambda: "_NET_WM_STATE_FULLSCREEN" not in self.state(), what="the window to leave full screen")

    def test_always_on_top_is_the_above_state(self):
        for on in (True, False):
            with self.subTest(on=on):
                self.assertEqual(self.s.invoke("plugin:window|set_always_on_top", {"value": on}), {"value": None})
                wait_for(lambda: ("_NET_WM_STATE_ABOVE" in self.state()) == on, what=f"_NET_WM_STATE_ABOVE {on}")
                self.assertEqual(self.s.value("plugin:window|is_always_on_top"), on)

    def test_monitors_are_the_x_screen(self):
        monitors = self.s.value("plugin:window|available_monitors")
        self.assertEqual(len(monitors), 1, monitors)
        monitor = monitors[0]
        self.assertEqual(list(monitor), ["name", "size", "position", "workArea", "scaleFactor"])
        self.assertEqual(list(monitor["workArea"]), ["position", "size"])
        self.assertIsInstance(monitor["name"], str)
        self.assertTrue(monitor["name"])
        width, height = SCREEN
        self.assertEqual({k: v for k, v in monitor.items() if k != "name"}, {
            "size": {"width": width, "height": height},
            "position": {"x": 0, "y": 0},
            # The window manager keeps no panel, so all of it is work area.
            "workArea": {"position": {"x": 0, "y": 0}, "size": {"width": width, "height": height}},
            "scaleFactor": 1,
        })
        self.assertEqual(self.s.value("plugin:window|primary_monitor"), monitor)
        self.assertEqual(self.s.value("plugin:window|current_monitor"), monitor)
        self.assertEqual(self.s.value("plugin:window|monitor_from_point", {"x": 10, "y": 10}), monitor)
        self.assertIsNone(self.s.value("plugin:window|monitor_from_point", {"x": -500, "y": 10}))
        self.assertEqual(self.s.value("plugin:window|scale_factor"), 1)

    def test_a_press_in_a_drag_region_moves_the_window(self):
        display = self.s.display
        # Well inside the screen: the window manager holds a frame back at its edges.
        self.s.value("plugin:window|set_size", {"value": {"Logical": [1100, 700]}})
        self.s.value("plugin:window|set_position", {"value": {"Logical": {"x": 80, "y": 60}}})
        self.s.until("plugin:window|inner_size", {"width": 1100, "height": 700})
        self.s.until("plugin:window|outer_position", {"x": 80, "y": 60})
        xdotool(display, "mousemove", "--window", str(self.window.id), "400", "120")
        xdotool(display, "mousedown", "1")
        try:
            # The page's request reaches the window manager while the button is
            # held. The drag region's call is the page script's own, so no
            # answer of it reaches the test, and the window manager's grab
            # cannot be told from the program's: this waits.
            time.sleep(0.8)
            for _ in range(10):
                xdotool(display, "mousemove_relative", "--", "15", "10")
                time.sleep(0.02)
        finally:
            xdotool(display, "mouseup", "1")
        wait_for(lambda: position_of(display, frame_of(display, self.window)) == {"x": 230, "y": 160},
                 what="the frame to follow the pointer")
        self.s.until("plugin:window|outer_position", {"x": 230, "y": 160})

    def test_unknown_label_and_bad_size(self):
        cases = [
            ("plugin:window|title", {"label": "nowhere"}, "window not found"),
            ("plugin:window|set_size", {"label": "nowhere", "value": {"Logical": [900, 700]}}, "window not found"),
            ("plugin:window|set_size", {"value": {"Huge": {"width": 900, "height": 700}}},
             "invalid args `value` for command `set_size`: "
             "unknown variant `Huge`, expected `Physical` or `Logical`"),
        ]
        for command, args, error in cases:
            with self.subTest(command=command, args=args):
                self.assertEqual(self.s.invoke(command, args), {"error": error})
        self.assertIsNone(self.s.shell.process.poll())


if __name__ == "__main__":
    unittest.main()
