"""The menu bar as a user meets it: its menus and shortcuts as an assistive
technology reads them, clicks and key presses through the X server, and what
the stock entries do to the page, the clipboard, the window and the program."""

import os
import signal
import subprocess
import tempfile
import unittest

import talvenor_harness as harness
from talvenor_harness import cleanup, wait_for, xdotool
from talvenor_harness.accessibility import Accessible, Menus

E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

session_bus_pid = None
runtime_dir = None


def setUpModule():
    # Menus are read over the accessibility bus, which a session bus provides.
    # One for the whole module: the accessibility library keeps its connection
    # for the life of the process.
    global session_bus_pid, runtime_dir
    # The accessibility bus's socket goes in a folder of our own.
    runtime_dir = tempfile.mkdtemp(prefix="talvenor-runtime-")
    address, pid = subprocess.run(
        ["dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"],
        check=True, capture_output=True, text=True,
        env={**os.environ, "XDG_RUNTIME_DIR": runtime_dir}).stdout.split()
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    session_bus_pid = int(pid)


def tearDownModule():
    # The accessibility bus and registry leave with the session bus.
    os.kill(session_bus_pid, signal.SIGTERM)
    cleanup(runtime_dir)


def press(display, window, *keys):
    xdotool(display, "windowfocus", "--sync", str(window.id))
    xdotool(display, "key", "--clearmodifiers", *keys)


def clipboard(display):
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=display.env(),
                            capture_output=True, text=True, timeout=10)
    return result.stdout if result.returncode == 0 else None


class ClipboardOwner:
    """Another program holding a text on the clipboard, as xclip does."""

    def __init__(self, display, text):
        self.process = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"],
                                        env=display.env(), stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.process.stdin.write(text.encode())
        self.process.stdin.close()
        wait_for(lambda: clipboard(display) == text, what="xclip to own the clipboard")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(5)


def page(script, body='<p id="text">Plan week 52 for line A</p><input id="field">'):
    return f"""<!doctype html>
<title>menu page</title>
{body}
<script>
  const report = (what, data = {{}}) => fetch("/report?" + new URLSearchParams({{what, ...data}}));
  {script}
  report("ready");
</script>
"""


def reported(server, what, timeout=20.0, **values):
    return harness.wait_report(server, timeout, what=what, **values)


class Session(harness.Session):
    """A display, the page server and one run of the program, ready to use."""

    def __init__(self, test, page_text, window_manager=False):
        super().__init__(E2E_BINARY, {"/": page_text}, E2E_PORT, window_manager=window_manager)
        self.test = test

    def __enter__(self):
        super().__enter__()
        try:
            self.window = self.shell.main_window()
            reported(self.server, "ready")
            self.menus = Menus(self.shell, self.display)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def ends_with_status_zero(self):
        self.test.assertEqual(self.shell.wait_exit(), 0)
        self.test.assertEqual(self.shell.stderr(), "")


SELECTED_TEXT = page('getSelection().selectAllChildren(document.getElementById("text"));')
FOCUSED_FIELD = page("""
  const field = document.getElementById("field");
  field.addEventListener("input", () => report("input", {value: field.value}));
  field.focus();
""")


class MenuBarLayout(unittest.TestCase):
    def test_six_menus_in_order_with_their_entries_and_shortcuts(self):
        with Session(self, page("")) as session:
            menus = session.menus
            self.assertEqual(menus.titles(), ["Talvenor", "File", "Edit", "View", "Window", "Help"])
            expected = {
                "Talvenor": [("About Talvenor", "", False), ("-", "", False), ("Services", "", True),
                             ("-", "", False), ("Hide Talvenor", "<Primary>h", False),
                             ("Hide Others", "<Primary><Alt>h", False), ("-", "", False),
                             ("Quit Talvenor", "<Primary>q", False)],
                "File": [("Close Window", "<Primary>w", False)],
                "Edit": [("Undo", "<Primary>z", False), ("Redo", "<Primary><Shift>z", False), ("-", "", False),
                         ("Cut", "<Primary>x", False), ("Copy", "<Primary>c", False),
                         ("Paste", "<Primary>v", False), ("Select All", "<Primary>a", False)],
                "View": [("Toggle Full Screen", "F11", False)],
                "Window": [("Minimize", "<Primary>m", False), ("Zoom", "", False), ("-", "", False),
                           ("Close Window", "<Primary>w", False)],
                "Help": [],
            }
            for title, entries in expected.items():
                self.assertEqual(menus.entries(title), entries, title)
            self.assertEqual(menus.menu("Talvenor").children()[2].children(), [], "Services")

    def test_window_menu_lists_the_open_windows_when_it_opens(self):
        with Session(self, page("")) as session:
            session.menus.open("Window")
            wait_for(lambda: session.menus.entries("Window")[4:] == [("-", "", False), ("Talvenor", "", False)],
                     what="the window list")
            xdotool(session.display, "key", "Escape")


class EditMenu(unittest.TestCase):
    def test_copy_puts_the_page_selection_on_the_clipboard(self):
        for how in ("menu", "shortcut"):
            with self.subTest(how), Session(self, SELECTED_TEXT) as session:
                if how == "menu":
                    session.menus.choose("Edit", "Copy")
                else:
                    press(session.display, session.window, "ctrl+c")
                wait_for(lambda: clipboard(session.display) == "Plan week 52 for line A", what="the clipboard")

    def test_paste_inserts_the_clipboard_into_the_focused_field(self):
        for how in ("menu", "shortcut"):
            with self.subTest(how), Session(self, FOCUSED_FIELD) as session, \
                    ClipboardOwner(session.display, "Order 4711"):
                if how == "menu":
                    session.menus.choose("Edit", "Paste")
                else:
                    press(session.display, session.window, "ctrl+v")
                reported(session.server, "input", value="Order 4711")

    def test_select_all_then_copy_takes_the_whole_page(self):
        with Session(self, page("")) as session:
            session.menus.choose("Edit", "Select All")
            session.menus.choose("Edit", "Copy")
            wait_for(lambda: "Plan week 52 for line A" in (clipboard(session.display) or ""),
                     what="the whole page on the clipboard")

    def test_cut_undo_and_redo_act_on_the_focused_field(self):
        with Session(self, FOCUSED_FIELD) as session:
            press(session.display, session.window, "a", "b", "c")
            reported(session.server, "input", value="abc")
            session.menus.choose("Edit", "Select All")
            session.menus.choose("Edit", "Cut")
            reported(session.server, "input", value="")
            wait_for(lambda: clipboard(session.display) == "abc", what="the cut text on the clipboard")
            session.menus.choose("Edit", "Undo")
            reported(session.server, "input", value="abc")
            session.menus.choose("Edit", "Redo")
            # Redo cuts again: the field empties a second time.
            wait_for(lambda: len([r for r in session.server.reports if r.get("value") == [""]]) == 2,
                     what="the field to empty again")


KEEPS_CTRL_W = page("""
  document.addEventListener("keydown", (event) => {
    if (event.ctrlKey && event.key === "w") { event.preventDefault(); report("kept"); }
    else if (!event.ctrlKey) report("key", {key: event.key});
  });
""")


class ClosingAndQuitting(unittest.TestCase):
    def test_close_window_ends_the_program_with_status_zero(self):
        for how in ("File menu", "Window menu", "shortcut"):
            with self.subTest(how), Session(self, page("")) as session:
                if how == "shortcut":
                    press(session.display, session.window, "ctrl+w")
                else:
                    session.menus.choose(how.split()[0], "Close Window")
                session.ends_with_status_zero()

    def test_a_page_that_takes_ctrl_w_keeps_the_window_and_the_menu_still_closes_it(self):
        with Session(self, KEEPS_CTRL_W) as session:
            press(session.display, session.window, "ctrl+w")
            reported(session.server, "kept")
            # A later key reaches the page only after the shortcut was settled.
            press(session.display, session.window, "x")
            reported(session.server, "key", key="x")
            self.assertEqual(session.menus.titles()[0], "Talvenor")
            self.assertIsNone(session.shell.process.poll())
            self.assertEqual(len(session.display.viewable_windows("Talvenor")), 1)
            session.menus.choose("File", "Close Window")
            session.ends_with_status_zero()

    def test_quit_ends_the_program_with_status_zero(self):
        for how in ("menu", "shortcut"):
            with self.subTest(how), Session(self, page("")) as session:
                if how == "menu":
                    session.menus.choose("Talvenor", "Quit Talvenor")
                else:
                    press(session.display, session.window, "ctrl+q")
                session.ends_with_status_zero()


class AboutDialog(unittest.TestCase):
    def test_about_shows_one_dialog_with_the_name_and_version(self):
        with Session(self, page("")) as session:
            session.menus.choose("Talvenor", "About Talvenor")
            dialog = wait_for(lambda: session.display.viewable_windows("About Talvenor"), what="the About dialog")
            self.assertEqual(len(dialog), 1)
            frame = wait_for(lambda: next((f for f in session.menus.windows() if f.text() == "About Talvenor"), None),
                             what="the dialog on the accessibility bus")
            texts = set()

            def collect(node):
                if not node.has_state(Accessible.SHOWING):
                    return
                if node.role() in ("label", "push button", "toggle button", "link"):
                    texts.add(node.text())
                for child in node.children():
                    collect(child)
            collect(frame)
            # The name and the version, and nothing the About panel leaves out.
            self.assertEqual(texts - {"Close"}, {"Talvenor", "1.0.0"})

            # Choosing About again brings the same dialog forward: it takes
            # the keyboard from the main window, and no second one is shown.
            def keyboard_focus():
                focus = session.display.x.get_input_focus().focus
                return getattr(focus, "id", focus)
            xdotool(session.display, "windowfocus", "--sync", str(session.window.id))
            session.menus.choose("Talvenor", "About Talvenor")
            wait_for(lambda: keyboard_focus() == dialog[0].id, what="the dialog to come forward")
            self.assertEqual([w.id for w in session.display.viewable_windows("About Talvenor")], [dialog[0].id])


def wm_state(display, window):
    atom = display.x.intern_atom("_NET_WM_STATE")
    prop = window.get_full_property(atom, 0)
    names = {display.x.get_atom_name(value) for value in (prop.value if prop else [])}
    wm = window.get_full_property(display.x.intern_atom("WM_STATE"), 0)
    if wm is not None and wm.value[0] == 3:
        names.add("iconic")
    return names


class WindowActions(unittest.TestCase):
    def test_zoom_full_screen_minimize_and_hide_act_on_the_window(self):
        cases = [
            ("Zoom", lambda s: s.menus.choose("Window", "Zoom"),
             {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}),
            ("Toggle Full Screen", lambda s: s.menus.choose("View", "Toggle Full Screen"),
             {"_NET_WM_STATE_FULLSCREEN"}),
            ("F11", lambda s: press(s.display, s.window, "F11"), {"_NET_WM_STATE_FULLSCREEN"}),
        ]
        for name, act, states in cases:
            with self.subTest(name), Session(self, page(""), window_manager=True) as session:
                act(session)
                wait_for(lambda: states <= wm_state(session.display, session.window), what=f"{name} on")
                # The same entry again undoes it.
                act(session)
                wait_for(lambda: not states & wm_state(session.display, session.window), what=f"{name} off")

        for name, act in [("Minimize", lambda s: press(s.display, s.window, "ctrl+m")),
                          ("Hide Talvenor", lambda s: s.menus.choose("Talvenor", "Hide Talvenor"))]:
            with self.subTest(name), Session(self, page(""), window_manager=True) as session:
                act(session)
                wait_for(lambda: "iconic" in wm_state(session.display, session.window), what=f"{name}")


if __name__ == "__main__":
    unittest.main()
