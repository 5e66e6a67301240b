"""The window commands as a page granted them meets them in the real program
under a window manager: what each change asks of the window is checked
against what the X server and the window manager then say about it, and the
queries against both."""

import time
import unittest

from Xlib import X

from talvenor_harness import wait_for, xdotool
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


def cardinals(display, window, name):
    prop = window.get_full_property(display.x.intern_atom(name), X.AnyPropertyType)
    return list(prop.value) if prop else None


def keyboard_focus(display):
    """The id of the window that has the keyboard, as the X server has it now
    (the window manager's _NET_ACTIVE_WINDOW follows a little later)."""
    focus = display.x.get_input_focus().focus
    return getattr(focus, "id", focus)


def work_area(display):
    """The window manager's work area on the first desktop: x, y, width, height."""
    return tuple(cardinals(display, display.x.screen().root, "_NET_WORKAREA")[:4])


def off_centre(frame, area):
    """How far the frame's middle is from the area's, on each axis."""
    fx, fy, fw, fh = frame
    ax, ay, aw, ah = area
    return (abs(fx + fw / 2 - (ax + aw / 2)), abs(fy + fh / 2 - (ay + ah / 2)))


def inside(rect, area):
    x, y, width, height = rect
    ax, ay, aw, ah = area
    return ax <= x and ay <= y and x + width <= ax + aw and y + height <= ay + ah


def pixel(window, x, y):
    """The colour on screen at a point of the window, as (red, green, blue)."""
    data = window.get_image(x, y, 1, 1, X.ZPixmap, 0xFFFFFFFF).data
    return (data[2], data[1], data[0])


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
        # Before any case moves it: where the window manager put it at launch.
        cls.launch_frame = cls.s.display.root_geometry(frame_of(cls.s.display, cls.window))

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

    def place_main_window(self):
        """1100 x 700, its frame at 80, 60: well inside the screen, as the
        window manager holds a frame back at its edges."""
        self.s.value("plugin:window|set_size", {"value": {"Logical": [1100, 700]}})
        self.s.value("plugin:window|set_position", {"value": {"Logical": {"x": 80, "y": 60}}})
        self.s.until("plugin:window|inner_size", {"width": 1100, "height": 700})
        self.s.until("plugin:window|outer_position", {"x": 80, "y": 60})

    def drag_main_window(self, x, y, step, while_held):
        """Presses at x, y in the main window, does `while_held`, then moves
        the pointer ten steps of `step` and lets go."""
        display = self.s.display
        xdotool(display, "mousemove", "--window", str(self.window.id), str(x), str(y))
        xdotool(display, "mousedown", "1")
        try:
            while_held()
            for _ in range(10):
                xdotool(display, "mousemove_relative", "--", str(step[0]), str(step[1]))
                time.sleep(0.02)
        finally:
            xdotool(display, "mouseup", "1")

    def test_a_press_in_a_drag_region_moves_the_window(self):
        display = self.s.display
        self.place_main_window()
        # The page's request reaches the window manager while the button is
        # held. The drag region's call is the page script's own, so no
        # answer of it reaches the test, and the window manager's grab
        # cannot be told from the program's: this waits.
        self.drag_main_window(400, 120, (15, 10), lambda: time.sleep(0.8))
        wait_for(lambda: position_of(display, frame_of(display, self.window)) == {"x": 230, "y": 160},
                 what="the frame to follow the pointer")
        self.s.until("plugin:window|outer_position", {"x": 230, "y": 160})

    def created(self, options, command="plugin:window|create"):
        """Creates a window titled as its label and returns its X window."""
        self.assertEqual(self.s.invoke(command, {"options": {"title": options["label"], **options}}), {"value": None})
        self.addCleanup(self.s.invoke, "plugin:window|destroy", {"label": options["label"]})
        return wait_for(lambda: self.s.display.viewable_windows(options["label"]),
                        what=f"the window {options['label']!r}")[0]

    def test_centring_puts_the_frame_in_the_middle_of_the_work_area(self):
        display = self.s.display
        area = work_area(display)
        # The main window was centred at launch, before any case moved it.
        for axis in off_centre(self.launch_frame, area):
            self.assertLessEqual(axis, 0.5, self.launch_frame)
        cases = [
            {"width": 700, "height": 500},
            # Odd sizes, and no frame at all.
            {"width": 701, "height": 333, "decorations": False},
            # Centred while hidden, shown later.
            {"width": 640, "height": 480, "visible": False},
        ]
        for number, options in enumerate(cases):
            with self.subTest(options=options):
                label = f"centred{number}"
                if options.get("visible") is False:
                    self.assertEqual(self.s.invoke("plugin:window|create", {"options": {
                        "label": label, "title": label, "center": True, **options}}), {"value": None})
                    self.addCleanup(self.s.invoke, "plugin:window|destroy", {"label": label})
                    self.assertEqual(self.s.invoke("plugin:window|show", {"label": label}), {"value": None})
                    window = wait_for(lambda: display.viewable_windows(label), what="the shown window")[0]
                else:
                    window = self.created({"label": label, "center": True, **options})
                frame = display.root_geometry(frame_of(display, window))
                for axis in off_centre(frame, area):
                    self.assertLessEqual(axis, 0.5, frame)
                self.assertEqual(self.s.value("plugin:window|outer_position", {"label": label}),
                                 {"x": frame[0], "y": frame[1]})
                # Centring again leaves it where it is.
                self.assertEqual(self.s.invoke("plugin:window|center", {"label": label}), {"value": None})
                self.s.window_manager_caught_up()
                self.assertEqual(display.root_geometry(frame_of(display, window)), frame)

    def test_options_at_creation_are_what_the_window_manager_shows(self):
        display = self.s.display
        main_id = self.window.id

        def state(*names):
            return lambda w: set(names) <= net_wm_state(display, w)

        def hints(minimum, maximum):
            def check(w):
                h = w.get_wm_normal_hints()
                return (h.min_width, h.min_height) == minimum and (h.max_width, h.max_height) == maximum
            return check

        # _MOTIF_WM_HINTS: flags, functions, ...; move and resize left, no
        # minimize, maximize or close.
        motif_move_resize = 4 | 2
        cases = [
            ({"visibleOnAllWorkspaces": True},
             lambda w: cardinals(display, w, "_NET_WM_DESKTOP") == [0xFFFFFFFF]),
            ({"focusable": False}, lambda w: w.get_wm_hints().input == 0),
            ({"decorations": False},
             lambda w: cardinals(display, w, "_NET_FRAME_EXTENTS") == [0, 0, 0, 0]
             and display.root_geometry(frame_of(display, w)) == display.root_geometry(w)),
            ({"alwaysOnTop": True}, state("_NET_WM_STATE_ABOVE")),
            ({"alwaysOnBottom": True}, state("_NET_WM_STATE_BELOW")),
            ({"skipTaskbar": True}, state("_NET_WM_STATE_SKIP_TASKBAR")),
            ({"maximized": True}, state("_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ")),
            ({"fullscreen": True},
             lambda w: state("_NET_WM_STATE_FULLSCREEN")(w) and display.root_geometry(w) == (0, 0, *SCREEN)),
            ({"resizable": False, "width": 420, "height": 310}, hints((420, 310), (420, 310))),
            ({"minWidth": 400, "minHeight": 300, "maxWidth": 900, "maxHeight": 700}, hints((400, 300), (900, 700))),
            ({"maximizable": False, "minimizable": False, "closable": False},
             lambda w: cardinals(display, w, "_MOTIF_WM_HINTS")[1] == motif_move_resize),
            ({"parent": "main"}, lambda w: getattr(w.get_wm_transient_for(), "id", None) == main_id),
            ({"x": 123, "y": 77, "width": 500, "height": 400},
             lambda w: display.root_geometry(frame_of(display, w))[:2] == (123, 77)),
            # Kept inside the work area less the margin, moved and made smaller.
            ({"x": 1500, "y": 800, "width": 800, "height": 600, "preventOverflow": {"width": 50, "height": 40}},
             lambda w: inside(display.root_geometry(frame_of(display, w)), (0, 0, SCREEN[0] - 50, SCREEN[1] - 40))),
            ({"x": 0, "y": 0, "width": 2500, "height": 1500, "preventOverflow": True},
             lambda w: inside(display.root_geometry(frame_of(display, w)), (0, 0, *SCREEN))),
            # The window manager draws the shadow: asking for none changes nothing.
            ({"shadow": False}, lambda w: cardinals(display, w, "_NET_FRAME_EXTENTS") == [1, 1, 20, 5]),
        ]
        # All made at once, as a page may.
        labels = [f"made{number}" for number in range(len(cases))]
        outcomes = self.s.invoke_all([("plugin:window|create", {"options": {"label": label, "title": label, **options}})
                                      for label, (options, _) in zip(labels, cases)])
        self.addCleanup(self.s.invoke_all, [("plugin:window|destroy", {"label": label}) for label in labels])
        self.assertEqual(outcomes, [{"value": None}] * len(cases))

        def all_shown():
            shown = {text: window for window, text in display.titled_windows()}
            return shown if set(labels) <= set(shown) else None

        shown = wait_for(all_shown, what="every window to show")
        for label, (options, check) in zip(labels, cases):
            with self.subTest(options=options):
                wait_for(lambda: check(shown[label]), timeout=5, what=f"the window manager to show {options}")

    def test_focus_visibility_and_theme_at_creation(self):
        display = self.s.display
        root = display.x.screen().root

        def active():
            return (cardinals(display, root, "_NET_ACTIVE_WINDOW") or [0])[0]

        unfocused = self.created({"label": "unfocused", "focus": False})
        # The window manager gives a new window the keyboard as it shows it,
        # if at all: by the time a later window shows, it has.
        self.s.window_manager_caught_up()
        self.assertNotEqual(keyboard_focus(display), unfocused.id)
        self.assertNotEqual(active(), unfocused.id)
        self.assertFalse(self.s.value("plugin:window|is_focused", {"label": "unfocused"}))
        focused = self.created({"label": "focused"})
        wait_for(lambda: active() == focused.id, what="the new window to take the focus")

        self.assertEqual(self.s.invoke("plugin:window|create", {"options": {
            "label": "hidden", "title": "hidden", "visible": False}}), {"value": None})
        self.addCleanup(self.s.invoke, "plugin:window|destroy", {"label": "hidden"})
        self.assertFalse(self.s.value("plugin:window|is_visible", {"label": "hidden"}))
        self.s.window_manager_caught_up()
        self.assertEqual(display.viewable_windows("hidden"), [])
        self.assertEqual(self.s.invoke("plugin:window|show", {"label": "hidden"}), {"value": None})
        wait_for(lambda: display.viewable_windows("hidden"), what="the hidden window to show")

        def variant(window):
            prop = window.get_full_property(display.x.intern_atom("_GTK_THEME_VARIANT"), X.AnyPropertyType)
            return prop.value if prop else b""

        # GTK 3 keeps one dark preference for the program: every window takes it.
        self.addCleanup(self.s.invoke, "plugin:window|set_theme", {"value": None})
        dark = self.created({"label": "dark", "theme": "dark"})
        for window in (dark, self.window):
            wait_for(lambda: variant(window) == b"dark", what="the dark variant on the X window")
        self.assertEqual(self.s.value("plugin:window|theme", {"label": "dark"}), "dark")

    def test_start_resize_dragging_resizes_from_the_edge_the_pointer_holds(self):
        display = self.s.display
        self.place_main_window()
        self.drag_main_window(1090, 690, (10, 6), lambda: self.assertEqual(
            self.s.invoke("plugin:window|start_resize_dragging", {"value": "SouthEast"}), {"value": None}))
        wait_for(lambda: size_of(display, self.window) == {"width": 1200, "height": 760},
                 what="the window to follow the pointer's corner")
        # The opposite corner stays.
        self.assertEqual(position_of(display, frame_of(display, self.window)), {"x": 80, "y": 60})
        self.s.until("plugin:window|inner_size", {"width": 1200, "height": 760})

    def test_background_colour_is_what_the_screen_shows(self):
        window = self.created({"label": "coloured", "width": 300, "height": 200, "backgroundColor": "#3366cc"})
        wait_for(lambda: pixel(window, 150, 150) == (0x33, 0x66, 0xCC), what="the colour it was made with")
        for colour, rgb in [("#ff8800", (0xFF, 0x88, 0x00)), ([10, 200, 30], (10, 200, 30))]:
            with self.subTest(colour=colour):
                self.assertEqual(self.s.invoke("plugin:window|set_background_color",
                                               {"label": "coloured", "value": colour}), {"value": None})
                wait_for(lambda: pixel(window, 150, 150) == rgb, what=f"{rgb} on screen")
        # None gives the theme's own background back.
        self.assertEqual(self.s.invoke("plugin:window|set_background_color", {"label": "coloured", "value": None}),
                         {"value": None})
        wait_for(lambda: pixel(window, 150, 150) not in {(10, 200, 30), (0xFF, 0x88, 0x00), (0x33, 0x66, 0xCC)},
                 what="the theme's background")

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



# An odd number of device pixels each way: at scale 2 whole logical pixels
# cannot name the last one.
ODD_SCREEN = (3201, 2001)


class DoubleScaleWindowCommands(unittest.TestCase):
    """At scale 2 every answer is what X says in device pixels, odd ones
    (a window manager's 1-pixel border, an odd screen) included."""

    @classmethod
    def setUpClass(cls):
        cls.s, cls.window = start_for(cls, extra_env={"GDK_SCALE": "2"}, display_size=ODD_SCREEN)
        cls.launch_frame = cls.s.display.root_geometry(frame_of(cls.s.display, cls.window))

    def answers_are_what_x_shows(self):
        # X is read again with each try: while the window manager is still
        # carrying out a change, the window and its frame may disagree.
        display = self.s.display

        def shown():
            frame = frame_of(display, self.window)
            return {
                "inner_position": position_of(display, self.window),
                "outer_position": position_of(display, frame),
                "inner_size": size_of(display, self.window),
                "outer_size": size_of(display, frame),
            }

        wait_for(lambda: {name: self.s.value(f"plugin:window|{name}") for name in shown()} == shown(),
                 what="the answers to be what X shows")

    def test_the_centred_main_window_is_in_the_middle_to_a_device_pixel(self):
        # Placed before it is shown, in whole logical pixels: two device pixels.
        for axis in off_centre(self.launch_frame, work_area(self.s.display)):
            self.assertLessEqual(axis, 1, self.launch_frame)

    def test_positions_sizes_and_their_events_are_the_device_pixels_x_shows(self):
        display = self.s.display
        for event in ("varlo://move", "varlo://resize"):
            self.assertIsInstance(self.s.run("listen", event=event).get("value"), int)

        def heard(event, payload):
            return {"label": "main", "event": event, "payload": payload} in self.s.reported("heard")

        self.assertEqual(self.s.invoke("plugin:window|set_position", {"value": {"Physical": [333, 211]}}),
                         {"value": None})
        wait_for(lambda: position_of(display, frame_of(display, self.window)) == {"x": 333, "y": 211},
                 what="the frame at the odd device pixel")
        self.answers_are_what_x_shows()
        wait_for(lambda: heard("varlo://move", {"x": 333, "y": 211}), what="the move to the odd pixel")

        # Maximized on the odd screen, the window is an odd number of pixels wide.
        self.assertEqual(self.s.invoke("plugin:window|maximize"), {"value": None})
        wait_for(lambda: size_of(display, self.window)["width"] == ODD_SCREEN[0], what="the maximized window")
        try:
            self.answers_are_what_x_shows()
            inner = size_of(display, self.window)
            wait_for(lambda: heard("varlo://resize", inner), what=f"a resize to {inner}")
            # The web view ends where the window does, below the menu bar.
            webview_at = self.s.value("plugin:webview|webview_position")
            webview = self.s.value("plugin:webview|webview_size")
            self.assertEqual(webview["width"], inner["width"])
            self.assertEqual(webview_at["y"] + webview["height"], inner["height"])
        finally:
            self.s.invoke("plugin:window|unmaximize")
            self.s.until("plugin:window|is_maximized", False)

    def test_the_pointer_to_the_device_pixel(self):
        display = self.s.display
        xdotool(display, "mousemove", "777", "555")
        self.assertEqual(self.s.value("plugin:window|cursor_position"), {"x": 777, "y": 555})
        inner = self.s.value("plugin:window|inner_position")
        self.assertEqual(self.s.invoke("plugin:window|set_cursor_position", {"value": {"Physical": [101, 51]}}),
                         {"value": None})
        pointer = display.x.screen().root.query_pointer()
        self.assertEqual((pointer.root_x, pointer.root_y), (inner["x"] + 101, inner["y"] + 51))
        self.assertEqual(self.s.value("plugin:window|cursor_position"), {"x": inner["x"] + 101, "y": inner["y"] + 51})

    def test_monitors_to_the_device_pixel(self):
        display = self.s.display
        width, height = ODD_SCREEN
        x, y, work_width, work_height = work_area(display)
        monitor = self.s.value("plugin:window|primary_monitor")
        self.assertEqual({k: v for k, v in monitor.items() if k != "name"}, {
            "size": {"width": width, "height": height},
            "position": {"x": 0, "y": 0},
            "workArea": {"position": {"x": x, "y": y}, "size": {"width": work_width, "height": work_height}},
            "scaleFactor": 2,
        })
        self.assertEqual(self.s.value("plugin:window|available_monitors"), [monitor])
        self.assertEqual(self.s.value("plugin:window|current_monitor"), monitor)
        # The last device pixel is on the monitor; the one past it is not.
        self.assertEqual(self.s.value("plugin:window|monitor_from_point", {"x": width - 1, "y": height - 1}),
                         monitor)
        self.assertIsNone(self.s.value("plugin:window|monitor_from_point", {"x": width, "y": height - 1}))


if __name__ == "__main__":
    unittest.main()
