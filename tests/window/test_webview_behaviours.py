"""What the web view does for the user beyond showing the page: where
navigations go, new windows, downloads, script dialogs, the mouse's extra
buttons, the window title, zoom, file inputs and file drops; driven through
the X server with xdotool, as a user would."""

import json
import os
import time
import unittest

import talvenor_harness as harness
from talvenor_harness import DragSource, wait_for, xdotool

E2E_BINARY = os.environ["TALVENOR_E2E_BINARY"]
# The same program, also writing the drag events it hands to the shell on
# standard error (see drag_trace_main.cpp).
TRACED_BINARY = os.environ["TALVENOR_E2E_TRACED_BINARY"]
E2E_PORT = int(os.environ["TALVENOR_E2E_PORT"])

# Reports go to the page server; each page names itself in its reports.
REPORT_SCRIPT = """<script>
const report = (values) => fetch('/report?' + new URLSearchParams(values));
document.addEventListener('mousemove', (e) => report({page: PAGE, move: e.clientX + ',' + e.clientY}));
</script>"""


def page(name, body, title="page"):
    return (f"<!doctype html><meta charset=utf-8><title>{title}</title>"
            f"<body style='margin:0'>{REPORT_SCRIPT.replace('PAGE', json.dumps(name))}{body}")


class Session(harness.Session):
    """One run of the program on a fresh display with a page server, and the
    place of its web view on the screen."""

    def __init__(self, test, pages, binary=E2E_BINARY, allowed_complaints=()):
        super().__init__(binary, pages, E2E_PORT, allowed_complaints=allowed_complaints)
        self.test = test

    def __enter__(self):
        super().__enter__()
        try:
            self.window = self.shell.main_window()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def reports(self, *having, **match):
        """The page's reports that have the keys `having` and the values `match`."""
        with self.server.lock:
            reports = list(self.server.reports)
        return [r for r in reports
                if all(k in r for k in having) and all(r.get(k) == [v] for k, v in match.items())]

    def wait_report(self, *having, what=None, **match):
        return wait_for(lambda: self.reports(*having, **match), what=what or f"a report {having} {match}")[-1]

    def requested(self, path):
        with self.server.lock:
            return any(p == path for p, _ in self.server.requests)

    def view_origin(self, name):
        """The web view's top-left corner on the screen, found by moving the
        pointer over the page named `name` (once it listens) and reading
        where the page saw it."""
        first, second = (663, 477), (700, 500)
        delta = (second[0] - first[0], second[1] - first[1])

        def seen():
            xdotool(self.display, "mousemove", *map(str, first))
            xdotool(self.display, "mousemove", *map(str, second))
            time.sleep(0.2)
            moves = {tuple(map(int, r["move"][0].split(","))) for r in self.reports(page=name) if "move" in r}
            return next(((x + delta[0], y + delta[1]) for x, y in moves if (x + delta[0], y + delta[1]) in moves),
                        None)

        x, y = wait_for(seen, what=f"the page {name} to see the pointer")
        return second[0] - x, second[1] - y

    def click(self, origin, x, y, button="1"):
        """Clicks at a place in the view, given from the view's top-left corner."""
        xdotool(self.display, "mousemove", str(origin[0] + x), str(origin[1] + y))
        xdotool(self.display, "click", button)

    def settle(self, seconds=1.5):
        """Lets a navigation that should not happen have its chance to. No
        event can stand in: a refused navigation, new window or download
        leaves no trace the page or the window system could report, and a
        later call or click is not ordered after the engine's decision."""
        time.sleep(seconds)


# Absolutely placed targets, so that clicks land where the test means them to.
def at(x, y, width=200, height=60):
    return f"position:absolute;left:{x}px;top:{y}px;width:{width}px;height:{height}px;display:block"


NEW_WINDOW_PAGE = page("start", f"""
<button id=open style="{at(20, 20)}" onclick="report({{page: 'start', clicked: String(window.open('/popup'))}})">open</button>
<a id=blank href="/blank-target" target="_blank" style="{at(20, 120)}">new window link</a>
<form method=post action="/form-target" target="_blank"><input name=q value=1>
  <button id=post style="{at(20, 220)}">post</button></form>
<button id=status style="{at(20, 320)}" onclick="report({{page: 'start', status: token}})">status</button>
<script>
const token = String(Math.random());
report({{page: 'start', loaded: token, scripted: String(window.open('/popup-scripted'))}});
</script>""")


class NewWindows(unittest.TestCase):
    def test_open_blank_links_and_posts_to_a_new_window_create_nothing_and_stay(self):
        with Session(self, {"/": NEW_WINDOW_PAGE, "/popup": page("popup", "popup")}) as s:
            loaded = s.wait_report("loaded", page="start")
            self.assertEqual(loaded["scripted"], ["null"])
            token = loaded["loaded"][0]
            origin = s.view_origin("start")
            s.click(origin, 100, 50)
            self.assertEqual(s.wait_report(page="start", clicked="null")["clicked"], ["null"])
            s.click(origin, 100, 150)
            s.click(origin, 100, 250)
            s.settle()
            # Still the same document, neither replaced nor loaded again.
            s.click(origin, 100, 350)
            s.wait_report(page="start", status=token)
            self.assertEqual(len(s.reports(page="start", loaded=token)), 1)
            for path in ("/popup", "/popup-scripted", "/blank-target", "/form-target"):
                self.assertFalse(s.requested(path), path)
            self.assertEqual(len(s.display.viewable_windows("Talvenor")), 1)


OTHER_SITE_PAGE = page("other", """
<iframe src="http://127.0.0.1:PORT/frame" width=300 height=100></iframe>
<script>
report({page: 'other', host: location.host, isVarlo: String(window.isVarlo),
        invoke: typeof window.__VARLO_INTERNALS__.invoke});
</script>""".replace("PORT", str(E2E_PORT)))


class Navigation(unittest.TestCase):
    def test_another_site_opens_in_place_with_the_bridge_and_its_frames(self):
        start = page("start", f"""<a id=away href="http://localhost:{E2E_PORT}/other" style="{at(20, 20)}">away</a>
            <script>report({{page: 'start', isVarlo: String(window.isVarlo)}});</script>""")
        frame = page("frame", "<script>report({page: 'frame', loaded: location.href})</script>")
        with Session(self, {"/": start, "/other": OTHER_SITE_PAGE, "/frame": frame}) as s:
            self.assertEqual(s.wait_report("isVarlo", page="start")["isVarlo"], ["true"])
            s.click(s.view_origin("start"), 100, 50)
            other = s.wait_report("host", page="other")
            self.assertEqual(other["host"], [f"localhost:{E2E_PORT}"])
            self.assertEqual(other["isVarlo"], ["true"])
            self.assertEqual(other["invoke"], ["function"])
            s.wait_report("loaded", page="frame")

    def test_a_file_the_engine_cannot_show_is_not_written_and_the_page_stays(self):
        marker = b"TALVENOR-DOWNLOAD-MARKER-" + os.urandom(8).hex().encode()
        start = page("start", f"""
<a id=binary href="/plan.bin" style="{at(20, 20)}">binary</a>
<a id=attribute href="/notes.txt" download="notes.txt" style="{at(20, 120)}">download attribute</a>
<button id=status style="{at(20, 220)}" onclick="report({{page: 'start', status: token}})">status</button>
<script>const token = String(Math.random()); report({{page: 'start', loaded: token}});</script>""")
        pages = {"/": start, "/plan.bin": (marker, "application/octet-stream"),
                 "/notes.txt": (marker.decode(), "text/plain")}
        with Session(self, pages) as s:
            token = s.wait_report("loaded", page="start")["loaded"][0]
            origin = s.view_origin("start")
            s.click(origin, 100, 50)
            wait_for(lambda: s.requested("/plan.bin"), what="the binary file to be asked for")
            s.click(origin, 100, 150)
            s.settle()
            s.click(origin, 100, 250)
            self.assertEqual(s.wait_report(page="start", status=token)["status"], [token])
            self.assertEqual(len(s.reports(loaded=token)), 1)
            written = []
            for folder, _, files in os.walk(s.shell.home):
                for name in files:
                    path = os.path.join(folder, name)
                    if name in ("plan.bin", "notes.txt") or name.endswith(".wkdownload"):
                        written.append(path)
                        continue
                    try:
                        with open(path, "rb") as f:
                            if marker in f.read():
                                written.append(path)
                    except OSError:
                        pass
            self.assertEqual(written, [])


DIALOG_PAGE = page("dialogs", """<script>
const answers = {alert: String(alert('a')), confirm: String(confirm('c')), prompt: String(prompt('p', 'given'))};
report({page: 'dialogs', ...answers});
</script>""")


class ScriptDialogs(unittest.TestCase):
    def test_alert_confirm_and_prompt_answer_at_once_without_a_window(self):
        with Session(self, {"/": DIALOG_PAGE}) as s:
            answers = s.wait_report("alert", page="dialogs")
            self.assertEqual((answers["alert"], answers["confirm"], answers["prompt"]),
                             (["undefined"], ["false"], ["null"]))
            self.assertEqual(len(s.display.viewable_windows("Talvenor")), 1)


# Every mouse press and release the page sees, with the fields of the event.
MOUSE_RECORDER = """<script>
for (const type of ['mousedown', 'mouseup', 'click', 'auxclick']) {
  document.addEventListener(type, (e) => {
    if (typeof CANCEL !== 'undefined' && CANCEL && type === 'mouseup' && e.button === 3) e.preventDefault();
    report({page: PAGE, type, button: e.button, buttons: e.buttons, detail: e.detail, trusted: e.isTrusted,
            bubbles: e.bubbles, cancelable: e.cancelable, composed: e.composed, target: e.target.id,
            x: e.x, y: e.y, clientX: e.clientX, clientY: e.clientY, pageX: e.pageX, pageY: e.pageY,
            layerX: e.layerX, layerY: e.layerY, screenX: e.screenX - window.screenX,
            screenY: e.screenY - window.screenY, view: e.view === window,
            keys: [e.ctrlKey, e.metaKey, e.shiftKey, e.altKey].map(Number).join('')});
  });
}
window.addEventListener('pageshow', () => report({page: PAGE, shown: location.pathname}));
</script>"""


def history_page(name, cancel=False, link=None):
    target = f"<div id=target style='{at(100, 100, 400, 300)}'>target</div>"
    anchor = f"<a id=next href='{link}' style='{at(600, 100)}'>next</a>" if link else ""
    script = MOUSE_RECORDER.replace("PAGE", json.dumps(name))
    return page(name, f"<script>const CANCEL = {json.dumps(cancel)};</script>{target}{anchor}{script}")


class MouseButtons(unittest.TestCase):
    def test_back_and_forward_buttons_move_through_history(self):
        pages = {"/": history_page("first", link="/second"), "/second": history_page("second")}
        with Session(self, pages) as s:
            s.wait_report(page="first", shown="/")
            origin = s.view_origin("first")
            s.click(origin, 650, 120)
            s.wait_report(page="second", shown="/second")
            s.click(origin, 200, 200, button="8")
            wait_for(lambda: len(s.reports(page="first", shown="/")) == 2, what="the first page again")
            s.click(origin, 200, 200, button="9")
            wait_for(lambda: len(s.reports(page="second", shown="/second")) == 2, what="the second page again")

    def test_a_cancelled_back_release_stays_and_the_page_sees_only_the_synthetic_events(self):
        pages = {"/": history_page("first", link="/second"), "/second": history_page("second", cancel=True)}
        with Session(self, pages) as s:
            s.wait_report(page="first", shown="/")
            origin = s.view_origin("first")
            s.click(origin, 650, 120)
            s.wait_report(page="second", shown="/second")
            xdotool(s.display, "mousemove", str(origin[0] + 210), str(origin[1] + 220))
            xdotool(s.display, "keydown", "shift")
            xdotool(s.display, "click", "8")
            xdotool(s.display, "keyup", "shift")
            up = s.wait_report(page="second", type="mouseup")
            down = s.reports(page="second", type="mousedown")[-1]
            common = {"button": "3", "detail": "1", "trusted": "false", "bubbles": "true", "cancelable": "true",
                      "composed": "true", "target": "target", "view": "true", "keys": "0010",
                      "x": "210", "y": "220", "clientX": "210", "clientY": "220", "pageX": "210", "pageY": "220",
                      "layerX": "210", "layerY": "220", "screenX": "210", "screenY": "220"}
            for event, buttons in ((down, "8"), (up, "0")):
                self.assertEqual({k: event[k][0] for k in common}, common)
                self.assertEqual(event["buttons"], [buttons])
            s.settle()
            self.assertEqual(len(s.reports(page="first", shown="/")), 1)
            # The engine never saw the native press: nothing else reached the page.
            self.assertEqual([r["type"][0] for r in s.reports(page="second") if "type" in r],
                             ["mousedown", "mouseup"])

    def test_the_middle_button_clicks_like_the_primary_one(self):
        with Session(self, {"/": history_page("first")}) as s:
            s.wait_report(page="first", shown="/")
            s.click(s.view_origin("first"), 200, 200, button="2")
            click = s.wait_report(page="first", type="click")
            self.assertEqual((click["button"], click["trusted"], click["target"]), (["0"], ["true"], ["target"]))
            self.assertEqual([r["type"][0] for r in s.reports(page="first") if "type" in r],
                             ["mousedown", "mouseup", "click"])


class WindowTitle(unittest.TestCase):
    def test_the_page_title_leaves_the_window_title_alone(self):
        retitle = page("titled", "<script>document.title = 'Planning, semaine 52'; "
                       "setTimeout(() => report({page: 'titled', title: document.title}), 300);</script>")
        with Session(self, {"/": retitle}) as s:
            s.wait_report(page="titled", title="Planning, semaine 52")
            s.settle(0.5)
            name = s.window.get_full_property(s.display.x.intern_atom("_NET_WM_NAME"), 0)
            self.assertEqual(name.value.decode(), "Talvenor")
            self.assertEqual(s.display.viewable_windows("Planning, semaine 52"), [])


ZOOM_PAGE = page("zoom", f"""<input id=field style="{at(20, 20)}">
<script>
const scale = () => ({{page: 'zoom', ratio: window.devicePixelRatio, width: window.innerWidth,
                       scale: window.visualViewport.scale}});
document.addEventListener('keyup', (e) => {{ if (e.key === 'z') report({{...scale(), after: 'keys'}}); }});
document.addEventListener('wheel', (e) => {{ if (e.ctrlKey) setTimeout(() => report({{...scale(), after: 'wheel'}}), 300); }});
report({{...scale(), after: 'load'}});
</script>""")


class Zoom(unittest.TestCase):
    def test_zoom_keys_and_the_control_wheel_leave_the_page_as_it_is(self):
        with Session(self, {"/": ZOOM_PAGE}) as s:
            loaded = s.wait_report(page="zoom", after="load")
            origin = s.view_origin("zoom")
            s.click(origin, 100, 50)
            xdotool(s.display, "key", "ctrl+plus", "ctrl+equal", "ctrl+plus", "ctrl+minus", "ctrl+0", "z")
            keys = s.wait_report(page="zoom", after="keys")
            xdotool(s.display, "keydown", "ctrl")
            xdotool(s.display, "click", "4")
            xdotool(s.display, "click", "4")
            xdotool(s.display, "keyup", "ctrl")
            wheel = s.wait_report(page="zoom", after="wheel")
            for after in (keys, wheel):
                self.assertEqual([after[k] for k in ("ratio", "width", "scale")],
                                 [loaded[k] for k in ("ratio", "width", "scale")])


FILE_INPUT_PAGE = page("files", f"""<input id=pick type=file multiple style="{at(20, 20)}">
<script>
const pick = document.getElementById('pick');
pick.addEventListener('change', () => report({{page: 'files', change: [...pick.files].map((f) => f.name).join('|')}}));
pick.addEventListener('cancel', () => report({{page: 'files', cancel: pick.files.length}}));
</script>""")


class FileInputs(unittest.TestCase):
    def chooser(self, s, title):
        """Waits for the file chooser and gives it the keyboard."""
        chooser = wait_for(lambda: s.display.viewable_windows(title), what=f"the file chooser {title!r}")[0]
        xdotool(s.display, "windowfocus", "--sync", str(chooser.id))
        time.sleep(0.5)  # the chooser fills its views after it is shown

    def test_a_file_input_opens_the_native_chooser_and_cancelling_gives_no_files(self):
        # Typing a path into GTK's file chooser makes GTK complain.
        with Session(self, {"/": FILE_INPUT_PAGE}, allowed_complaints=[harness.GTK_FILE_CHOOSER_TYPING]) as s:
            origin = s.view_origin("files")
            chosen = os.path.join(s.shell.home, "week-52.csv")
            with open(chosen, "w") as f:
                f.write("order,resource\n")
            s.click(origin, 60, 30)
            # Named for a multiple choice, as the input allows.
            self.chooser(s, "Select Files")
            xdotool(s.display, "key", "Escape")
            self.assertEqual(s.wait_report("cancel", page="files")["cancel"], ["0"])
            s.click(origin, 60, 30)
            self.chooser(s, "Select Files")
            xdotool(s.display, "key", "ctrl+l")
            time.sleep(0.3)
            xdotool(s.display, "type", "--delay", "20", chosen)
            time.sleep(0.3)
            xdotool(s.display, "key", "Return")
            self.assertEqual(s.wait_report(page="files", change="week-52.csv")["change"], ["week-52.csv"])


DROP_PAGE = page("drops", f"""<a id=link href="/elsewhere" style="{at(20, 20)}">a link to drag</a>
<script>
for (const type of ['dragenter', 'dragover', 'drop', 'dragleave']) {{
  document.addEventListener(type, (e) => {{ e.preventDefault(); report({{page: 'drops', dom: type}}); }});
}}
window.addEventListener('pageshow', () => report({{page: 'drops', shown: location.href}}));
</script>""")


def drag_events(shell):
    return [json.loads(line[len("drag-event "):]) for line in shell.stderr().splitlines()
            if line.startswith("drag-event ")]


class FileDrops(unittest.TestCase):
    def drag(self, s, path, release_at):
        """Presses on the drag source, moves along `path` (screen points) and
        releases at `release_at`."""
        xdotool(s.display, "mousemove", "60", "40")
        xdotool(s.display, "mousedown", "1")
        for x, y in path:
            xdotool(s.display, "mousemove", str(x), str(y))
            time.sleep(0.15)
        xdotool(s.display, "mousemove", *map(str, release_at))
        time.sleep(0.3)
        xdotool(s.display, "mouseup", "1")

    def test_drags_over_the_web_view_become_drag_events_and_open_nothing(self):
        with Session(self, {"/": DROP_PAGE}, binary=TRACED_BINARY) as s:
            shown = s.wait_report("shown", page="drops")["shown"]
            left, top = s.view_origin("drops")
            plan = os.path.join(s.shell.home, "plan de charge.csv")
            notes = os.path.join(s.shell.home, "notes.txt")
            for name in (plan, notes):
                with open(name, "w") as f:
                    f.write("x\n")
            into = [(80, 60), (150, 100), (left + 100, top + 100), (left + 200, top + 150)]
            cases = [
                ("files dropped", "files", [plan, notes], into, (left + 300, top + 250), "drop", [plan, notes]),
                ("text dropped", "text", ["planning"], into, (left + 300, top + 250), "drop", []),
                ("files taken back out", "files", [plan], into + [(left + 150, top + 150), (120, 40)], (100, 40),
                 "leave", [plan]),
            ]
            for name, kind, items, path, release_at, end, paths in cases:
                with self.subTest(name):
                    before = len(drag_events(s.shell))
                    source = DragSource(s.display, kind, items)
                    try:
                        self.drag(s, path, release_at)
                        wait_for(lambda: any(e["event"].endswith(end) for e in drag_events(s.shell)[before:]),
                                 what=f"the drag's {end} event")
                    finally:
                        source.close()
                    events = drag_events(s.shell)[before:]
                    names = [e["event"] for e in events]
                    self.assertEqual(names[0], "varlo://drag-enter")
                    self.assertEqual(names[-1], f"varlo://drag-{end}")
                    self.assertTrue(all(n == "varlo://drag-over" for n in names[1:-1]), names)
                    self.assertGreaterEqual(len(names), 3, names)
                    self.assertEqual(events[0]["payload"]["paths"], paths)
                    for event in events[1:-1]:
                        self.assertEqual(set(event["payload"]), {"position"})
                    if end == "drop":
                        x, y = release_at
                        self.assertEqual(events[-1]["payload"],
                                         {"paths": paths, "position": {"x": x - left, "y": y - top}})
                    else:
                        self.assertIsNone(events[-1]["payload"])
            with self.subTest("a link of the page dragged onto it"):
                before = len(drag_events(s.shell))
                xdotool(s.display, "mousemove", str(left + 60), str(top + 40))
                xdotool(s.display, "mousedown", "1")
                for step in range(1, 10):
                    xdotool(s.display, "mousemove", str(left + 60 + 20 * step), str(top + 40 + 15 * step))
                    time.sleep(0.1)
                xdotool(s.display, "mouseup", "1")
                wait_for(lambda: any(e["event"].endswith("drop") for e in drag_events(s.shell)[before:]),
                         what="the link's drop")
                events = drag_events(s.shell)[before:]
                self.assertEqual((events[0]["payload"]["paths"], events[-1]["payload"]["paths"]), ([], []))
            s.settle(0.5)
            self.assertFalse(s.requested("/elsewhere"))
            # The page's own drag and drop saw nothing, and nothing was opened.
            self.assertEqual([r for r in s.reports(page="drops") if "dom" in r], [])
            self.assertEqual([r["shown"] for r in s.reports(page="drops") if "shown" in r], [shown])


if __name__ == "__main__":
    unittest.main()
